#pragma once

#include <cstddef>
#include <string_view>

namespace tambrix {

// Scans of the shell's output for the end of a stretch of plain bytes, sixteen at a time: floods
// of text pass through these first, so they run at the speed of memory.

// Past the printable ASCII (0x20-0x7E) from `at` on.
std::size_t SkipPrintableAscii(std::string_view bytes, std::size_t at);
// Past the ASCII (below 0x80) from `at` on.
std::size_t SkipAscii(std::string_view bytes, std::size_t at);

}  // namespace tambrix
