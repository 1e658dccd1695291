#include "platform/terminal/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_events.h"

namespace tambrix {
namespace {

const KeyEvent kKittyFlags = TerminalEvent(EventKind::kKeyboardFlags);
const KeyEvent kDeviceAttributes = TerminalEvent(EventKind::kReport, "\x1b[?62;22c");
const KeyEvent kModifyOtherKeysAnswer = TerminalEvent(EventKind::kReport, "\x1b[>4;0m");
const KeyEvent kSteadyUnderline = TerminalEvent(EventKind::kReport, "\x1bP1$r4 q\x1b\\");
const KeyEvent kNoStyle = TerminalEvent(EventKind::kReport, "\x1bP0$r\x1b\\");
constexpr char kModifyOtherKeysOn[] = "\x1b[>4;2m";
constexpr char kModifyOtherKeysOff[] = "\x1b[>4m";

bool Has(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// The questions go out once; modifyOtherKeys is switched on only where the answers came in
// without the kitty protocol among them, and then also on a later start and undone at the end.
// Ctrl+Enter is known to be told from Enter only where the kitty protocol or the modifyOtherKeys
// question was answered: many terminals that answer the device attributes ignore the mode.
TEST(TerminalModes, SwitchesOnOnlyTheKeyboardProtocolTheTerminalSpeaks) {
  struct Case {
    const char* terminal;
    std::vector<KeyEvent> answers;
    bool modify_other_keys;
    bool reports_ctrl_enter;  // known to tell Ctrl+Enter from Enter
  };
  const Case cases[] = {
      {"kitty", {kKittyFlags, kDeviceAttributes}, false, true},
      {"xterm", {kModifyOtherKeysAnswer, kDeviceAttributes}, true, true},
      {"VTE", {kDeviceAttributes}, true, false},
      {"silent", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    TerminalModes modes;
    const std::string start = modes.Start();
    EXPECT_TRUE(Has(start, "\x1b[?u") && start.ends_with("\x1b[c"));
    EXPECT_FALSE(Has(start, kModifyOtherKeysOn));
    std::string sent;
    for (const KeyEvent& answer : c.answers) sent += modes.TakeAnswer(answer);
    EXPECT_EQ(sent, c.modify_other_keys ? kModifyOtherKeysOn : "");
    EXPECT_EQ(modes.answered(), !c.answers.empty());
    EXPECT_EQ(modes.reports_ctrl_enter(), c.reports_ctrl_enter);

    const std::string again = modes.Start();
    EXPECT_FALSE(Has(again, "\x1b[c")) << "asked once";
    EXPECT_EQ(Has(again, kModifyOtherKeysOn), c.modify_other_keys);
    EXPECT_EQ(Has(modes.Stop(), kModifyOtherKeysOff), c.modify_other_keys);
    EXPECT_TRUE(Has(modes.Stop(), "\x1b[<u"));
  }
}

// The cursor position is asked first, in the one write that ends with the device attributes; the
// first answer before those is kept.
// Asleep, the keys are the terminal's own: modifyOtherKeys is on only while the pop-up is up, its
// forms count as ours until the device attributes asked after switching it off are answered, and
// the shell's resets bring back only what the sleeping side keeps on.
TEST(TerminalModes, ModifyOtherKeysIsThePopUpsAloneAndEachSwitchIsFenced) {
  TerminalModes modes;
  modes.PopUpKeyboard(false);
  modes.Start();
  EXPECT_EQ(modes.TakeAnswer(kDeviceAttributes), "") << "asleep: not switched on";
  EXPECT_EQ(modes.keyboard_change(), KeyboardChange::kNone);
  EXPECT_FALSE(Has(modes.OwnModesAfterReset(), kModifyOtherKeysOn));
  EXPECT_EQ(modes.KeyboardOnNewScreen(), "");

  EXPECT_EQ(modes.PopUpKeyboard(true), std::string(kModifyOtherKeysOn) + "\x1b[c");
  EXPECT_EQ(modes.PopUpKeyboard(true), "");
  EXPECT_EQ(modes.keyboard_change(), KeyboardChange::kModifyOtherKeys);
  EXPECT_EQ(modes.PopUpKeyboard(false), std::string(kModifyOtherKeysOff) + "\x1b[c");
  modes.TakeAnswer(kDeviceAttributes);  // the fence of the switch on
  EXPECT_EQ(modes.keyboard_change(), KeyboardChange::kModifyOtherKeys) << "keys still on their way";
  modes.TakeAnswer(kDeviceAttributes);
  EXPECT_EQ(modes.keyboard_change(), KeyboardChange::kNone);
  EXPECT_TRUE(Has(modes.Stop(), kModifyOtherKeysOff));

  // The kitty protocol is what the hot key needs: it stays on asleep, and every key is its.
  TerminalModes kitty;
  kitty.PopUpKeyboard(false);
  kitty.Start();
  kitty.TakeAnswer(kKittyFlags);
  kitty.TakeAnswer(kDeviceAttributes);
  EXPECT_EQ(kitty.keyboard_change(), KeyboardChange::kKittyProtocol);
  EXPECT_EQ(kitty.PopUpKeyboard(true), "");
  EXPECT_FALSE(kitty.KeyboardOnNewScreen().empty());
}

TEST(TerminalModes, KeepsWhereTheCursorStoodAtTheStart) {
  TerminalModes modes;
  const std::string start = modes.Start();
  ASSERT_TRUE(start.starts_with("\x1b[6n"));
  EXPECT_TRUE(start.ends_with("\x1b[c"));
  EXPECT_FALSE(modes.start_cursor_row());
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b[;R"));
  EXPECT_FALSE(modes.start_cursor_row()) << "not a position";
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b[17;42R"));
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b[3;1R"));
  modes.TakeAnswer(kDeviceAttributes);
  EXPECT_EQ(modes.start_cursor_row(), 17);
  EXPECT_EQ(modes.start_cursor_column(), 42);
  EXPECT_FALSE(modes.Start().starts_with("\x1b[6n")) << "asked once";
}

// The cursor style the terminal reported is what it gets back; without a report, the terminal's
// default style.
TEST(TerminalModes, PutsBackTheCursorStyleTheTerminalReported) {
  TerminalModes modes;
  modes.Start();
  for (const std::string& way_out : {modes.Stop(), modes.ForPlainShell()})
    EXPECT_TRUE(Has(way_out, "\x1b[0 q"));
  modes.TakeAnswer(kNoStyle);
  EXPECT_TRUE(Has(modes.Stop(), "\x1b[0 q"));
  modes.TakeAnswer(kSteadyUnderline);
  EXPECT_TRUE(Has(modes.Stop(), "\x1b[4 q"));
  EXPECT_TRUE(Has(modes.ForPlainShell(), "\x1b[4 q"));
  EXPECT_FALSE(Has(modes.ForPlainShell(), "\x1b[?1049l"));
}

// The screen is the one the terminal shows until a switch; the kitty protocol's modes are kept
// per screen, so each screen gets ours pushed and popped; mouse reporting comes in the SGR
// encoding and goes at the end; the terminal's title is saved first and restored last.
TEST(TerminalModes, ScreensMouseAndTitlesAreUndoneOnTheWayOut) {
  TerminalModes modes;
  const std::string start = modes.Start();
  EXPECT_TRUE(Has(start, "\x1b[22;0t"));
  EXPECT_FALSE(Has(start, "\x1b[?1049h"));
  EXPECT_FALSE(Has(modes.Stop(), "\x1b[?1049l"));
  EXPECT_TRUE(modes.Stop().ends_with("\x1b[23;0t"));

  EXPECT_EQ(modes.SwitchScreen(true), "\x1b[?1049h\x1b[>31u");
  EXPECT_EQ(modes.SwitchScreen(true), "");
  EXPECT_TRUE(modes.Stop().ends_with("\x1b[?1049l\x1b[<u\x1b[23;0t")) << "the main screen last";
  EXPECT_EQ(modes.SwitchScreen(false), "\x1b[<u\x1b[?1049l");

  // Whatever mouse mode the shell's programs left on reaches the terminal; it is ended on the way out.
  EXPECT_TRUE(Has(modes.Stop(), "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?9l"));
  EXPECT_FALSE(Has(modes.Start(), "\x1b[?1006h")) << "the shell's mode comes back with its screen";

  // The shell's output switched the screen itself: the way out leaves it.
  modes.NoteAlternateScreen(true);
  EXPECT_TRUE(Has(modes.Stop(), "\x1b[?1049l"));
}

// Editors ask for the default colours to pick a light or dark theme: the terminal's own are asked
// once, kept as answered, and only as printable text.
TEST(TerminalModes, KeepsTheTerminalsOwnColours) {
  TerminalModes modes;
  EXPECT_TRUE(Has(modes.Start(), "\x1b]10;?\x1b\\\x1b]11;?\x1b\\"));
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b]10;rgb:dddd/dddd/dddd\x1b\\"));
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b]11;rgb:1010/1010/1010\a"));
  EXPECT_EQ(modes.foreground(), "rgb:dddd/dddd/dddd");
  EXPECT_EQ(modes.background(), "rgb:1010/1010/1010");
  modes.TakeAnswer(TerminalEvent(EventKind::kReport, "\x1b]11;rgb:00\x07x\a"));
  EXPECT_EQ(modes.background(), "");
}

TEST(TerminalModes, LearnsOfSynchronizedOutput) {
  const struct {
    const char* answer;
    bool known;
  } cases[] = {{"\x1b[?2026;2$y", true},
               {"\x1b[?2026;1$y", true},
               {"\x1b[?2026;0$y", false},
               {"\x1b[?2026;4$y", false}};
  for (const auto& c : cases) {
    TerminalModes modes;
    modes.TakeAnswer(TerminalEvent(EventKind::kReport, c.answer));
    EXPECT_EQ(modes.synchronized_output(), c.known) << c.answer + 1;
  }
}

}  // namespace
}  // namespace tambrix
