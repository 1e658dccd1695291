#include "platform/session/held_hot_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keystroke.h"

namespace tambrix {
namespace {

constexpr std::uint8_t kCtrl = shift::kCtrl;
constexpr std::uint8_t kAlt = shift::kAlt;
constexpr std::uint8_t kBoth = kCtrl | kAlt;
constexpr std::uint8_t kShift = shift::kLeftShift;
constexpr int kOtherKey = -1;

// Steps are shift flag bytes (the hot key being Ctrl and Alt held) or kOtherKey; the result is
// the step at which the hot key fired, -1 for none.
int FiredAt(const std::vector<int>& steps) {
  HeldHotKey hot_key;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == kOtherKey) {
      hot_key.OtherKeyPressed();
      continue;
    }
    const auto flags = static_cast<std::uint8_t>(steps[i]);
    if (hot_key.ShiftChanged(flags, (flags & kBoth) == kBoth)) {
      EXPECT_EQ(hot_key.held_flags() & kBoth, kBoth);
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Only a key that is not a modifier cancels: Shift may join and leave in any order.
TEST(HeldHotKey, FiresWhenThePairIsReleasedAloneNotWhenItGoesDown) {
  const struct {
    const char* what;
    std::vector<int> steps;
    int fired_at;
  } cases[] = {
      {"pressed and released", {kCtrl, kBoth, kCtrl, 0}, 2},
      {"released together", {kBoth, 0}, 1},
      {"Alt first, Caps Lock meanwhile", {kAlt, kBoth, kBoth | shift::kCapsLock, kAlt | shift::kCapsLock}, 3},
      {"a chord: the key cancels", {kCtrl, kBoth, kOtherKey, kCtrl, 0}, -1},
      {"Shift joins and leaves first", {kBoth, kBoth | kShift, kBoth, 0}, 3},
      {"Shift first, Ctrl released first",
       {kShift, kShift | kCtrl, kShift | kBoth, kShift | kAlt, kShift, 0},
       3},
      {"Ctrl, Alt and Shift released together", {kCtrl, kBoth, kBoth | kShift, 0}, 3},
      {"with Shift, a key still cancels", {kBoth | kShift, kOtherKey, kBoth, 0}, -1},
      {"after a chord, a clean press fires", {kBoth, kOtherKey, 0, kBoth, 0}, 4},
      {"a leftover modifier must go up first", {kBoth, kOtherKey, kCtrl, kBoth, kCtrl, 0}, -1},
      {"Ctrl alone", {kCtrl, 0}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FiredAt(c.steps), c.fired_at) << c.what;
}

TEST(HeldHotKey, StartsOverAfterAPopUp) {
  HeldHotKey hot_key;
  hot_key.Reset(kBoth);  // still held from before the pop-up
  EXPECT_FALSE(hot_key.ShiftChanged(0, false));
  EXPECT_FALSE(hot_key.ShiftChanged(kBoth, true));
  EXPECT_TRUE(hot_key.ShiftChanged(0, false));
}

}  // namespace
}  // namespace tambrix
