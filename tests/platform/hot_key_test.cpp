/*
 * Checks HotKeyDown on a keyboard flag byte. The hot key is down only when every mask bit is set
 * and no bit outside the mask and the ignore mask is set. The insert bit never counts either way.
 * One shift bit in the flags, the mask or the ignore mask stands for both shifts.
 */
#include "platform/hot_key.h"

#include <gtest/gtest.h>

#include "platform/keystroke.h"

namespace tambrix {
namespace {

using namespace shift;

TEST(HotKey, CtrlAndAltTogetherWhateverTheShiftAndLockKeys) {
  constexpr std::uint8_t kMask = kCtrl | kAlt;                                                     // 12
  // Shift and lock keys may be in any state. kInsert is left out of this mask, yet the fourth case
  // still matches with it set.
  constexpr std::uint8_t kIgnore = kRightShift | kLeftShift | kScrollLock | kNumLock | kCapsLock;  // 115
  const struct {
    std::uint8_t flags;
    bool down;
  } cases[] = {
      {kCtrl | kAlt, true},
      {kCtrl | kAlt | kCapsLock, true},
      {kCtrl | kAlt | kLeftShift, true},
      {kCtrl | kAlt | kRightShift | kNumLock | kScrollLock | kInsert, true},
      {kCtrl, false},
      {kAlt, false},
      {kCtrl | kCapsLock | kLeftShift, false},
      {0, false},
  };
  for (const auto& c : cases) {
    // The flag byte goes into the failure message so a failing case can be told apart.
    EXPECT_EQ(HotKeyDown(c.flags, kMask, kIgnore), c.down) << int(c.flags);
  }
}

TEST(HotKey, EitherShiftBitStandsForBothAndInsertNeverCounts) {
  const struct {
    std::uint8_t flags, mask, ignore;
    bool down;
  } cases[] = {
      {kLeftShift | kCtrl, kRightShift | kCtrl, 0, true},  // in the flags and the mask
      {kLeftShift | kRightShift | kCtrl, kRightShift | kCtrl, 0, true},
      {kCtrl, kRightShift | kCtrl, 0, false},
      {kRightShift | kCtrl, kCtrl, kLeftShift, true},  // in the ignore mask
      {kRightShift | kCtrl, kCtrl, 0, false},
      {kCtrl, kCtrl | kInsert, 0, true},                   // in the mask
      {kCtrl | kInsert, kCtrl, 0, true},                   // in the flags
      {kCtrl | kAlt | kCapsLock, kCtrl | kAlt, 0, false},  // a lock not ignored counts
  };
  // Each case passes its own mask and ignore mask, so one loop covers shifts named on either side.
  for (const auto& c : cases) {
    EXPECT_EQ(HotKeyDown(c.flags, c.mask, c.ignore), c.down)
        << int(c.flags) << " " << int(c.mask) << " " << int(c.ignore);
  }
}

}  // namespace
}  // namespace tambrix
