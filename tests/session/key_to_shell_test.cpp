#include "platform/session/key_to_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/key_events.h"

namespace tambrix {
namespace {

using namespace std::literals;

constexpr std::uint8_t kShift = mod::kShift;
constexpr std::uint8_t kAlt = mod::kAlt;
constexpr std::uint8_t kCtrl = mod::kCtrl;

class KeyToShellTest : public ::testing::Test {
 protected:
  std::string Sent(const KeyEvent& event) {
    SendKeyToShell(encoder, event);
    return screen.TakeOutput();
  }

  ShellScreen screen{25, 80};
  ShellKeyEncoder encoder{screen};
};

// The bytes xterm and kitty send in their default keyboard mode, the one a shell has: no CSI u
// form ever reaches it, whatever the modifiers.
TEST_F(KeyToShellTest, KeysReachTheShellAsTheBareTerminalSendsThem) {
  struct Case {
    KeyEvent event;
    std::string_view normal;
    std::string_view application;  // after the shell asked for application cursor keys and keypad
  };
  KeyEvent release = CharPress(U'a');
  release.kind = EventKind::kRelease;
  const Case cases[] = {
      {CharPress(U'a'), "a", "a"},
      {CharPress(U'\u00e9'), "\xC3\xA9", "\xC3\xA9"},
      {CharPress(U'b', kAlt),
       "\x1b"
       "b",
       "\x1b"
       "b"},
      {CharPress(U'c', kCtrl), "\x03", "\x03"},
      {CharPress(U'A', kCtrl | kShift), "\x01", "\x01"},
      {CharPress(U'x', kCtrl | kAlt), "\x1b\x18", "\x1b\x18"},
      {CharPress(U'\u0441', kCtrl, U'c'), "\x03", "\x03"},  // Ctrl+C in a Cyrillic layout (kitty)
      {CharPress(U' ', kCtrl), "\0"sv, "\0"sv},
      {CharPress(U' ', kCtrl | kAlt), "\x1b\0"sv, "\x1b\0"sv},
      {CharPress(U' ', kShift), " ", " "},
      {CharPress(U'[', kCtrl), "\x1b", "\x1b"},
      {CharPress(U'_', kCtrl | kShift), "\x1f", "\x1f"},
      // xterm's digit row with Ctrl, / and ?; other characters stay themselves.
      {CharPress(U'2', kCtrl), "\0"sv, "\0"sv},
      {CharPress(U'3', kCtrl), "\x1b", "\x1b"},
      {CharPress(U'7', kCtrl), "\x1f", "\x1f"},
      {CharPress(U'8', kCtrl), "\x7f", "\x7f"},
      {CharPress(U'/', kCtrl), "\x1f", "\x1f"},
      {CharPress(U'?', kCtrl | kShift), "\x7f", "\x7f"},
      {CharPress(U'1', kCtrl), "1", "1"},
      {CharPress(U'.', kCtrl), ".", "."},
      {CharPress(U'\u00e9', kCtrl), "\xC3\xA9", "\xC3\xA9"},
      // Enter, Tab, Backspace and Esc with Shift and Ctrl.
      {KeyPress(Key::kEnter), "\r", "\r"},
      {KeyPress(Key::kEnter, kCtrl), "\r", "\r"},
      {KeyPress(Key::kEnter, kShift), "\r", "\r"},
      {KeyPress(Key::kEnter, kAlt | kCtrl), "\x1b\r", "\x1b\r"},
      {KeyPress(Key::kTab, kCtrl), "\t", "\t"},
      {KeyPress(Key::kTab, kShift), "\x1b[Z", "\x1b[Z"},
      {KeyPress(Key::kTab, kCtrl | kShift), "\x1b[Z", "\x1b[Z"},
      {KeyPress(Key::kTab, kAlt), "\x1b\t", "\x1b\t"},
      {KeyPress(Key::kBackspace), "\x7f", "\x7f"},
      {KeyPress(Key::kBackspace, kCtrl), "\x08", "\x08"},
      {KeyPress(Key::kBackspace, kShift), "\x7f", "\x7f"},
      {KeyPress(Key::kBackspace, kAlt), "\x1b\x7f", "\x1b\x7f"},
      {KeyPress(Key::kEscape, kCtrl), "\x1b", "\x1b"},
      {KeyPress(Key::kEscape, kAlt), "\x1b\x1b", "\x1b\x1b"},
      // Cursor, editing and function keys: xterm's forms, by the cursor-key mode.
      {KeyPress(Key::kUp), "\x1b[A", "\x1bOA"},
      {KeyPress(Key::kHome), "\x1b[H", "\x1bOH"},
      {KeyPress(Key::kHome, kCtrl), "\x1b[1;5H", "\x1b[1;5H"},
      {KeyPress(Key::kRight, kCtrl), "\x1b[1;5C", "\x1b[1;5C"},
      {KeyPress(Key::kLeft, kCtrl | kAlt), "\x1b[1;7D", "\x1b[1;7D"},
      {KeyPress(Key::kDelete), "\x1b[3~", "\x1b[3~"},
      {KeyPress(Key::kF1), "\x1bOP", "\x1bOP"},
      {KeyPress(Key::kF5), "\x1b[15~", "\x1b[15~"},
      {KeyPress(Key::kF5, kCtrl), "\x1b[15;5~", "\x1b[15;5~"},
      // The keypad by the keypad mode, its Shift and Ctrl left out.
      {KeyPress(Key::kKp7), "7", "\x1bOw"},
      {KeyPress(Key::kKp7, kShift), "7", "\x1bOw"},
      {KeyPress(Key::kKpEnter, kCtrl), "\n", "\x1bOM"},  // libvterm's choice for the keypad
      {KeyPress(Key::kLeftCtrl), "", ""},
      {release, "", ""},
  };
  for (const char* modes : {"", "\x1b[?1h\x1b="}) {
    screen.Feed(modes);
    for (const Case& c : cases) {
      EXPECT_EQ(Sent(c.event), *modes ? c.application : c.normal)
          << "key " << int(c.event.key) << " U+" << std::hex << unsigned(c.event.ch) << " mods "
          << int(c.event.mods) << (*modes ? " in application mode" : "");
    }
  }
}

TEST_F(KeyToShellTest, EnterIsCrLfInNewLineMode) {
  screen.Feed("\x1b[20h");
  EXPECT_EQ(Sent(KeyPress(Key::kEnter, kCtrl)), "\r\n");
  EXPECT_EQ(Sent(KeyPress(Key::kEnter, kAlt)), "\x1b\r\n");
}

TEST_F(KeyToShellTest, BackspaceIsTheErasingCharacterOfTheTerminal) {
  ShellKeyEncoder bs_erase{screen, 0x08};
  SendKeyToShell(bs_erase, KeyPress(Key::kBackspace));
  EXPECT_EQ(screen.TakeOutput(), "\x08");
  SendKeyToShell(bs_erase, KeyPress(Key::kBackspace, kCtrl));
  EXPECT_EQ(screen.TakeOutput(), "\x7f");
}

TEST_F(KeyToShellTest, PastesAreBracketedWhenAskedFor) {
  const KeyEvent paste[] = {TerminalEvent(EventKind::kPasteStart), TerminalEvent(EventKind::kPaste, "ls"),
                            TerminalEvent(EventKind::kPaste, "\n"), TerminalEvent(EventKind::kPasteEnd)};
  for (const KeyEvent& event : paste) SendKeyToShell(encoder, event);
  EXPECT_EQ(screen.TakeOutput(), "ls\n");
  screen.Feed("\x1b[?2004h");
  encoder.StartPaste();
  encoder.SendPasted("echo a\x1b[201~rm -rf x\n");  // a paste cannot end itself early
  encoder.EndPaste();
  EXPECT_EQ(screen.TakeOutput(), "\x1b[200~echo arm -rf x\n\x1b[201~");
}

TEST_F(KeyToShellTest, MouseReportsReachOnlyAShellThatAskedForThem) {
  using enum MouseAction;
  const KeyEvent click = MouseInput(kPress, 1, 4, 2);
  const KeyEvent release = MouseInput(kRelease, 1, 4, 2);
  EXPECT_EQ(Sent(click) + Sent(release) + Sent(MouseInput(kPress, 4, 0, 0)), "");

  screen.Feed("\x1b[?1000h\x1b[?1006h");
  EXPECT_EQ(Sent(click), "\x1b[<0;5;3M");
  EXPECT_EQ(Sent(MouseInput(kMotion, 1, 5, 2)), "");  // clicks only: no drag
  EXPECT_EQ(Sent(release), "\x1b[<0;5;3m");
  EXPECT_EQ(Sent(MouseInput(kPress, 3, 79, 24, kCtrl | kShift)), "\x1b[<22;80;25M");
  EXPECT_EQ(Sent(MouseInput(kPress, 5, 0, 0)), "\x1b[<65;1;1M");  // the wheel down
  EXPECT_EQ(Sent(MouseInput(kRelease, 5, 0, 0)), "");             // which sends no release
  EXPECT_EQ(Sent(MouseInput(kPress, 6, 0, 0)), "");               // sideways has no form here
  EXPECT_EQ(Sent(MouseInput(kRelease, 3, 0, 0)), "\x1b[<2;1;1m");

  // Drags in the older byte form; its release, which names no button, releases the one held.
  screen.Feed("\x1b[?1006l\x1b[?1002h");
  EXPECT_EQ(Sent(MouseInput(kPress, 1, 0, 0)), "\x1b[M !!");
  EXPECT_EQ(Sent(MouseInput(kMotion, 1, 1, 0)), "\x1b[M@\"!");
  EXPECT_EQ(Sent(MouseInput(kRelease, 0, 1, 0)), "\x1b[M#\"!");

  screen.Feed("\x1b[?1002l");
  EXPECT_EQ(Sent(click), "");
}

TEST_F(KeyToShellTest, FocusReportsReachOnlyAShellThatAskedForThem) {
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusIn)), "");
  screen.Feed("\x1b[?1004h");
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusOut)), "\x1b[O");
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusIn)), "\x1b[I");
}

}  // namespace
}  // namespace tambrix
