/*
 * Decides whether a shift-only hot key is down.
 */
#include "platform/hot_key.h"

#include "platform/keystroke.h"

namespace tambrix {
namespace {

constexpr std::uint8_t kBothShifts = shift::kLeftShift | shift::kRightShift;

std::uint8_t EitherShiftAsBoth(std::uint8_t bits) { return (bits & kBothShifts) ? bits | kBothShifts : bits; }

}  // namespace

bool HotKeyDown(std::uint8_t flags, std::uint8_t shift_mask, std::uint8_t ignore_mask) {
  // XOR with 0x7F drops Insert. With ignore 0, m is 0x7F, so Left Shift held matches a mask of
  // Right Shift: both fold to 0x03.
  const std::uint8_t m = 0x7F ^ (EitherShiftAsBoth(ignore_mask) & 0x7F);
  return (EitherShiftAsBoth(flags) & m) == (EitherShiftAsBoth(shift_mask) & m);
}

}  // namespace tambrix
