#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tambrix {

// Text of the shell's that the terminal shows as it stands (titles, addresses): its well-formed
// printable characters only, at most `most` of them. No control (which could end the string and
// start a sequence of its own) and no broken UTF-8 gets through.
std::string PrintableText(std::string_view text, std::size_t most);

}  // namespace tambrix
