#pragma once

#include <cstdint>
#include <string>

#include "platform/session/shell_modes.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

inline constexpr std::uint8_t kLastMouseButton = 11;
// The wheel's buttons, 4 to 7, are pressed and never released.
inline bool IsWheelButton(std::uint8_t button) { return button >= 4 && button <= 7; }
// Whether the encoding's release reports say which button went up (the SGR forms).
inline bool NamesReleasedButton(MouseEncoding encoding) {
  return encoding == MouseEncoding::kSgr || encoding == MouseEncoding::kSgrPixels;
}

// xterm's mouse button codes: buttons 1-3 are 0-2, the wheel's 4-7 are 64-67, the extra buttons
// 8-11 are 128-131, and 3 is no button (motion with none held).
int MouseButtonCode(std::uint8_t button);
// What modifiers add to the code: Shift 4, Alt 8, Ctrl 16.
int MouseModifierBits(std::uint8_t mods);
inline constexpr int kMouseMotionBit = 32;

// One mouse report in `encoding`, for the cell at `column` and `row` (from 0). `code` is the
// button's code with the modifier and motion bits added; `released` makes it a release, which the
// SGR forms send as the button's code with a final `m` and the others as code 3 (no button named).
// The older forms' coordinates stop at the largest they can hold (223, or 2015 as UTF-8).
std::string MouseReportBytes(MouseEncoding encoding, int code, int column, int row, bool released);

}  // namespace tambrix
