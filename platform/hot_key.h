#pragma once

#include <cstdint>

namespace tambrix {

// Whether a hot key without a scan code is down for the BIOS shift-flag byte `flags`: with
// m = 127 XOR `ignore_mask`, down when (flags AND m) = (shift_mask AND m). The Insert bit never
// counts, and a set bit for either Shift key counts as both, in the flags and in both masks.
bool HotKeyDown(std::uint8_t flags, std::uint8_t shift_mask, std::uint8_t ignore_mask);

}  // namespace tambrix
