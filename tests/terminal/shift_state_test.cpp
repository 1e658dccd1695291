#include "platform/terminal/shift_state.h"

#include <gtest/gtest.h>
#include <linux/kd.h>
#include <linux/keyboard.h>

#include <string>
#include <vector>

#include "platform/hot_key.h"
#include "platform/keystroke.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/linux_console.h"

namespace tambrix {
namespace {

using namespace shift;

constexpr std::uint8_t kHotKeyMask = 12;
constexpr std::uint8_t kHotKeyIgnore = 115;

struct Step {
  std::string_view bytes;
  std::uint8_t flags;  // the flag byte afterwards
};

// Runs terminal bytes through a decoder in kitty report-all-keys mode and the shift state,
// as the host does, checking the flag byte after each step.
void ExpectFlags(const std::vector<Step>& steps, std::uint8_t flags = 0) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[?31u", 0);
  ShiftState state;
  for (const Step& step : steps) {
    for (const KeyEvent& e : decoder.Feed(step.bytes, 0)) flags = state.Apply(e, flags);
    EXPECT_EQ(flags, step.flags) << testing::PrintToString(std::string(step.bytes));
  }
}

TEST(ShiftState, FollowsModifierKeysPressedAndReleasedAlone) {
  ExpectFlags({
      {"\x1b[57442;5u", kCtrl},         // left Ctrl down
      {"\x1b[57443;7u", kCtrl | kAlt},  // left Alt down
      {"\x1b[57443;5:3u", kCtrl},       // left Alt up
      {"\x1b[57442;1:3u", 0},           // left Ctrl up
  });
}

TEST(ShiftState, AModifierKeysOwnEventDecidesItsBitWhicheverStateTheTerminalReports) {
  // Some terminals report the state before the change on a modifier key's own event.
  ExpectFlags({
      {"\x1b[57442u", kCtrl},
      {"\x1b[57449;5u", kCtrl | kAlt},  // right Alt down
      {"\x1b[57449;7:3u", kCtrl},
      {"\x1b[57442;5:3u", 0},
  });
}

TEST(ShiftState, TellsTheShiftKeysApartAndKeepsAnotherKeyOfTheSameModifierDown) {
  ExpectFlags({
      {"\x1b[57447;2u", kRightShift},
      {"\x1b[57441;2u", kRightShift | kLeftShift},
      {"\x1b[97:65;2u", kRightShift | kLeftShift},  // a key with Shift changes nothing
      {"\x1b[57447;2:3u", kLeftShift},
      {"\x1b[57441;1:3u", 0},
      {"\x1b[57442;5u\x1b[57448;5u\x1b[57448;5:3u", kCtrl},  // one Ctrl still held
  });
}

TEST(ShiftState, TakesTheStateReportedWithOtherKeysAndTheLocks) {
  ExpectFlags({
      {"\x1b[97;71u", kCtrl | kAlt | kCapsLock},
      {"\x1b[97;136u", kLeftShift | kCtrl | kAlt | kNumLock},  // an unknown Shift counts as left
      {"\x1b[97u", 0},  // releases the terminal did not send (focus lost) come right here
  });
}

TEST(ShiftState, KeepsInsertAndScrollLockAndIgnoresLegacyKeys) {
  KeyDecoder decoder;  // no kitty protocol: modifiers come with keys, releases never
  ShiftState state;
  std::uint8_t flags = kInsert | kScrollLock;
  for (const KeyEvent& e : decoder.Feed("\x1b[1;7D\x1b[57442;5u", 0)) flags = state.Apply(e, flags);
  EXPECT_EQ(flags, kInsert | kScrollLock);

  KeyDecoder kitty;
  kitty.Feed("\x1b[?31u", 0);
  for (const KeyEvent& e : kitty.Feed("\x1b[57442;5u", 0)) flags = state.Apply(e, flags);
  EXPECT_EQ(flags, kInsert | kScrollLock | kCtrl);
}

TEST(ShiftState, TheHotKeyIsDownWhileCtrlAndAltAreHeld) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[?31u", 0);
  ShiftState state;
  std::uint8_t flags = kInsert;
  std::vector<bool> down;
  // Ctrl, Caps Lock on, Shift, Alt, then Ctrl up, Alt up.
  for (std::string_view bytes : {"\x1b[57442;5u", "\x1b[57358;69u", "\x1b[57441;70u", "\x1b[57443;72u",
                                 "\x1b[57442;68:3u", "\x1b[57443;66:3u"}) {
    for (const KeyEvent& e : decoder.Feed(bytes, 0)) flags = state.Apply(e, flags);
    down.push_back(HotKeyDown(flags, kHotKeyMask, kHotKeyIgnore));
  }
  EXPECT_EQ(down, (std::vector<bool>{false, false, false, true, false, false}));
}

TEST(LinuxConsole, MapsTheKernelsShiftStateToTheBiosFlags) {
  const struct {
    std::uint8_t shift_state, lock_flags, flags;
  } cases[] = {
      {1 << KG_SHIFT, 0, kLeftShift},
      {1 << KG_SHIFT | 1 << KG_SHIFTR, 0, kRightShift},
      {1 << KG_SHIFTL | 1 << KG_SHIFTR, 0, kLeftShift | kRightShift},
      {1 << KG_CTRL, 0, kCtrl},
      {1 << KG_CTRLR, 0, kCtrl},
      {1 << KG_ALT, 0, kAlt},
      {1 << KG_ALTGR, 0, kAlt},
      {1 << KG_CTRL | 1 << KG_ALT, K_CAPSLOCK, kCtrl | kAlt | kCapsLock},
      {0, K_NUMLOCK | K_SCROLLLOCK, kNumLock | kScrollLock},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BiosShiftFromLinux(c.shift_state, c.lock_flags), c.flags)
        << int(c.shift_state) << " " << int(c.lock_flags);
  }
  EXPECT_TRUE(HotKeyDown(BiosShiftFromLinux(1 << KG_CTRL | 1 << KG_ALT | 1 << KG_SHIFT, K_CAPSLOCK),
                         kHotKeyMask, kHotKeyIgnore));
}

}  // namespace
}  // namespace tambrix
