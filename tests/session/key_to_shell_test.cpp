#include "platform/session/key_to_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/key_events.h"

namespace tambrix {
namespace {

using namespace std::literals;

constexpr std::uint8_t kShift = mod::kShift;
constexpr std::uint8_t kAlt = mod::kAlt;
constexpr std::uint8_t kCtrl = mod::kCtrl;

// What the shell receives for an event, with the modes its program set and its TERM's key forms.
std::string Sent(const KeyEvent& event, const ShellModes& modes = {},
                 const std::string& term = "xterm-256color",
                 std::uint8_t erase = ShellKeyEncoder::kDefaultErase) {
  const KeyForms forms = ReadKeyForms(term);
  std::string queue;
  ShellKeyEncoder encoder(modes, forms, queue, erase);
  SendKeyToShell(encoder, event);
  return queue;
}

// The program's choice of cursor-key and keypad modes (both application after `smkx`).
constexpr ShellModes kNormalKeys{};
constexpr ShellModes kApplicationKeys{.cursor_keys_application = true, .keypad_application = true};

std::string Describe(const KeyEvent& event) {
  return "key " + std::to_string(int(event.key)) + " U+" + std::to_string(unsigned(event.ch)) + " mods " +
         std::to_string(event.mods);
}

// The bytes xterm and kitty send in their default keyboard mode, the one a shell has: no CSI u
// form ever reaches it, whatever the modifiers. These are the same in every TERM and mode.
TEST(KeyToShellTest, CharactersAndControlKeysAreTheBareTerminalsLegacyBytes) {
  KeyEvent release = CharPress(U'a');
  release.kind = EventKind::kRelease;
  const std::pair<KeyEvent, std::string_view> cases[] = {
      {CharPress(U'a'), "a"},
      {CharPress(U'\u00e9'), "\xC3\xA9"},
      {CharPress(U'b', kAlt),
       "\x1b"
       "b"},
      {CharPress(U'c', kCtrl), "\x03"},
      {CharPress(U'A', kCtrl | kShift), "\x01"},
      {CharPress(U'x', kCtrl | kAlt), "\x1b\x18"},
      {CharPress(U'\u0441', kCtrl, U'c'), "\x03"},  // Ctrl+C in a Cyrillic layout (kitty)
      {CharPress(U'c', kCtrl | mod::kSuper), "\x03"},
      {CharPress(U' ', kCtrl), "\0"sv},
      {CharPress(U' ', kCtrl | kAlt), "\x1b\0"sv},
      {CharPress(U' ', kShift), " "},
      {CharPress(U'[', kCtrl), "\x1b"},
      {CharPress(U'_', kCtrl | kShift), "\x1f"},
      // xterm's digit row with Ctrl, / and ?; other characters stay themselves.
      {CharPress(U'2', kCtrl), "\0"sv},
      {CharPress(U'3', kCtrl), "\x1b"},
      {CharPress(U'7', kCtrl), "\x1f"},
      {CharPress(U'8', kCtrl), "\x7f"},
      {CharPress(U'/', kCtrl), "\x1f"},
      {CharPress(U'?', kCtrl | kShift), "\x7f"},
      {CharPress(U'1', kCtrl), "1"},
      {CharPress(U'.', kCtrl), "."},
      {CharPress(U'\u00e9', kCtrl), "\xC3\xA9"},
      {CharPress(U'q', 0, 0, EventKind::kRepeat), "q"},
      // Enter, Tab, Backspace and Esc with Shift and Ctrl.
      {KeyPress(Key::kEnter), "\r"},
      {KeyPress(Key::kEnter, kCtrl), "\r"},
      {KeyPress(Key::kEnter, kShift), "\r"},
      {KeyPress(Key::kEnter, kAlt | kCtrl), "\x1b\r"},
      {KeyPress(Key::kTab, kCtrl), "\t"},
      {KeyPress(Key::kTab, kShift), "\x1b[Z"},
      {KeyPress(Key::kTab, kCtrl | kShift), "\x1b[Z"},
      {KeyPress(Key::kTab, kAlt), "\x1b\t"},
      {KeyPress(Key::kBackspace), "\x7f"},
      {KeyPress(Key::kBackspace, kCtrl), "\x08"},
      {KeyPress(Key::kBackspace, kShift), "\x7f"},
      {KeyPress(Key::kBackspace, kAlt), "\x1b\x7f"},
      {KeyPress(Key::kEscape, kCtrl), "\x1b"},
      {KeyPress(Key::kEscape, kAlt), "\x1b\x1b"},
      // Keys and events that mean nothing to the shell.
      {KeyPress(Key::kLeftCtrl), ""},
      {KeyPress(Key::kCapsLock), ""},
      {KeyPress(Key::kKpBegin), ""},
      {release, ""},
      {TerminalEvent(EventKind::kReport, "\x1b[?62c"), ""},
  };
  for (const ShellModes& modes : {kNormalKeys, kApplicationKeys}) {
    for (const auto& [event, bytes] : cases) {
      EXPECT_EQ(Sent(event, modes), bytes) << Describe(event) << " application " << modes.keypad_application;
    }
  }
}

// The keypad's keys are their characters, or in application keypad mode the VT100's SS3 forms;
// modifiers but Alt leave them alone.
TEST(KeyToShellTest, KeypadKeysFollowTheKeypadMode) {
  const struct {
    KeyEvent event;
    std::string_view numeric;
    std::string_view application;
  } cases[] = {
      {KeyPress(Key::kKp0), "0", "\x1bOp"},
      {KeyPress(Key::kKp7, kShift), "7", "\x1bOw"},
      {KeyPress(Key::kKp9, kCtrl), "9", "\x1bOy"},
      {KeyPress(Key::kKpDecimal), ".", "\x1bOn"},
      {KeyPress(Key::kKpDivide), "/", "\x1bOo"},
      {KeyPress(Key::kKpMultiply), "*", "\x1bOj"},
      {KeyPress(Key::kKpMinus), "-", "\x1bOm"},
      {KeyPress(Key::kKpPlus, kAlt), "\x1b+", "\x1b\x1bOk"},
      {KeyPress(Key::kKpEqual), "=", "\x1bOX"},
      {KeyPress(Key::kKpComma), ",", "\x1bOl"},
      {KeyPress(Key::kKpEnter, kCtrl), "\r", "\x1bOM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sent(c.event, {.keypad_application = false}), c.numeric) << Describe(c.event);
    EXPECT_EQ(Sent(c.event, {.keypad_application = true}), c.application) << Describe(c.event);
  }
}

// The cursor, editing and function keys in the forms of the shell's TERM: terminfo's, and
// xterm's with modifiers where the entry has none. The arrows' and Home's short forms follow the
// cursor-key mode (SS3 in application mode, CSI otherwise), as the terminals do.
TEST(KeyToShellTest, CursorEditingAndFunctionKeysTakeTheFormsOfTheShellsTerm) {
  const struct {
    std::string_view term;
    KeyEvent event;
    std::string_view normal;
    std::string_view application;
  } cases[] = {
      {"xterm-256color", KeyPress(Key::kUp), "\x1b[A", "\x1bOA"},
      {"xterm-256color", KeyPress(Key::kHome), "\x1b[H", "\x1bOH"},
      {"xterm-256color", KeyPress(Key::kEnd), "\x1b[F", "\x1bOF"},
      {"xterm-256color", KeyPress(Key::kUp, kShift), "\x1b[1;2A", "\x1b[1;2A"},
      {"xterm-256color", KeyPress(Key::kHome, kCtrl), "\x1b[1;5H", "\x1b[1;5H"},
      {"xterm-256color", KeyPress(Key::kRight, kCtrl), "\x1b[1;5C", "\x1b[1;5C"},
      {"xterm-256color", KeyPress(Key::kLeft, kCtrl | kAlt), "\x1b[1;7D", "\x1b[1;7D"},
      {"xterm-256color", KeyPress(Key::kDown, kCtrl | kAlt | kShift), "\x1b[1;8B", "\x1b[1;8B"},
      {"xterm-256color", KeyPress(Key::kInsert), "\x1b[2~", "\x1b[2~"},
      {"xterm-256color", KeyPress(Key::kDelete), "\x1b[3~", "\x1b[3~"},
      {"xterm-256color", KeyPress(Key::kDelete, kShift), "\x1b[3;2~", "\x1b[3;2~"},
      {"xterm-256color", KeyPress(Key::kPageUp, kAlt), "\x1b[5;3~", "\x1b[5;3~"},
      {"xterm-256color", KeyPress(Key::kPageDown), "\x1b[6~", "\x1b[6~"},
      {"xterm-256color", KeyPress(Key::kF1), "\x1bOP", "\x1bOP"},
      {"xterm-256color", KeyPress(Key::kF1, kCtrl), "\x1b[1;5P", "\x1b[1;5P"},
      {"xterm-256color", KeyPress(Key::kF5), "\x1b[15~", "\x1b[15~"},
      {"xterm-256color", KeyPress(Key::kF5, kCtrl | kShift), "\x1b[15;6~", "\x1b[15;6~"},
      {"xterm-256color", KeyPress(Key::kF12), "\x1b[24~", "\x1b[24~"},
      // urxvt: its own Home, End, F1-F4 and modified keys; its arrows follow the mode although
      // its entry's keypad-transmit string leaves the cursor-key mode alone.
      {"rxvt-unicode-256color", KeyPress(Key::kHome), "\x1b[7~", "\x1b[7~"},
      {"rxvt-unicode-256color", KeyPress(Key::kEnd), "\x1b[8~", "\x1b[8~"},
      {"rxvt-unicode-256color", KeyPress(Key::kUp), "\x1b[A", "\x1bOA"},
      {"rxvt-unicode-256color", KeyPress(Key::kUp, kShift), "\x1b[a", "\x1b[a"},
      {"rxvt-unicode-256color", KeyPress(Key::kLeft, kCtrl), "\x1bOd", "\x1bOd"},
      {"rxvt-unicode-256color", KeyPress(Key::kRight, kCtrl), "\x1bOc", "\x1bOc"},
      {"rxvt-unicode-256color", KeyPress(Key::kHome, kShift), "\x1b[7$", "\x1b[7$"},
      {"rxvt-unicode-256color", KeyPress(Key::kDelete, kCtrl), "\x1b[3^", "\x1b[3^"},
      {"rxvt-unicode-256color", KeyPress(Key::kF1), "\x1b[11~", "\x1b[11~"},
      {"rxvt-unicode-256color", KeyPress(Key::kF4), "\x1b[14~", "\x1b[14~"},
      // st: Delete and Insert are its own, never F1; modified Home from its Shift form.
      {"st-256color", KeyPress(Key::kDelete), "\x1b[3~", "\x1b[3~"},
      {"st-256color", KeyPress(Key::kInsert), "\x1b[2~", "\x1b[2~"},
      {"st-256color", KeyPress(Key::kHome), "\x1b[1~", "\x1b[1~"},
      {"st-256color", KeyPress(Key::kEnd), "\x1b[4~", "\x1b[4~"},
      {"st-256color", KeyPress(Key::kHome, kCtrl), "\x1b[1;5H", "\x1b[1;5H"},
      {"st-256color", KeyPress(Key::kUp, kShift), "\x1b[1;2A", "\x1b[1;2A"},
      {"st-256color", KeyPress(Key::kLeft), "\x1b[D", "\x1bOD"},
      {"st-256color", KeyPress(Key::kF1), "\x1bOP", "\x1bOP"},
      {"st-256color", KeyPress(Key::kTab, kShift), "\x1b[Z", "\x1b[Z"},
      // The Linux console: its Home and F1-F5, Shift+Tab as ESC Tab; a key of its own shape
      // with modifiers is the key itself (ESC in front for Alt).
      {"linux", KeyPress(Key::kHome), "\x1b[1~", "\x1b[1~"},
      {"linux", KeyPress(Key::kEnd), "\x1b[4~", "\x1b[4~"},
      {"linux", KeyPress(Key::kDown), "\x1b[B", "\x1bOB"},
      {"linux", KeyPress(Key::kF1), "\x1b[[A", "\x1b[[A"},
      {"linux", KeyPress(Key::kF5), "\x1b[[E", "\x1b[[E"},
      {"linux", KeyPress(Key::kF6), "\x1b[17~", "\x1b[17~"},
      {"linux", KeyPress(Key::kF1, kAlt), "\x1b\x1b[[A", "\x1b\x1b[[A"},
      {"linux", KeyPress(Key::kF2, kCtrl), "\x1b[[B", "\x1b[[B"},
      {"linux", KeyPress(Key::kTab, kShift), "\x1b\t", "\x1b\t"},
      {"screen-256color", KeyPress(Key::kHome), "\x1b[1~", "\x1b[1~"},
      {"screen-256color", KeyPress(Key::kEnd), "\x1b[4~", "\x1b[4~"},
      {"screen-256color", KeyPress(Key::kRight), "\x1b[C", "\x1bOC"},
      {"screen-256color", KeyPress(Key::kRight, kCtrl), "\x1b[1;5C", "\x1b[1;5C"},
      {"screen-256color", KeyPress(Key::kEnd, kShift), "\x1b[4;2~", "\x1b[4;2~"},
      // A TERM the system has no entry for: xterm's forms.
      {"tambrix-no-such-terminal", KeyPress(Key::kHome), "\x1b[H", "\x1bOH"},
      {"tambrix-no-such-terminal", KeyPress(Key::kF2, kShift), "\x1b[1;2Q", "\x1b[1;2Q"},
      {"tambrix-no-such-terminal", KeyPress(Key::kTab, kShift), "\x1b[Z", "\x1b[Z"},
  };
  for (const auto& c : cases) {
    const std::string term(c.term);
    EXPECT_EQ(Sent(c.event, kNormalKeys, term), c.normal) << term << " " << Describe(c.event);
    EXPECT_EQ(Sent(c.event, kApplicationKeys, term), c.application) << term << " " << Describe(c.event);
  }
}

TEST(KeyToShellTest, EnterIsCrLfInNewLineMode) {
  const ShellModes newline{.newline = true};
  EXPECT_EQ(Sent(KeyPress(Key::kEnter, kCtrl), newline), "\r\n");
  EXPECT_EQ(Sent(KeyPress(Key::kEnter, kAlt), newline), "\x1b\r\n");
  EXPECT_EQ(Sent(KeyPress(Key::kKpEnter), newline), "\r\n");
}

// Backspace is the terminal's erase character, BS or DEL; Ctrl+Backspace the other one.
TEST(KeyToShellTest, BackspaceIsTheErasingCharacterOfTheTerminal) {
  constexpr std::uint8_t kBsErase = 0x08;
  EXPECT_EQ(Sent(KeyPress(Key::kBackspace), {}, "xterm-256color", kBsErase), "\x08");
  EXPECT_EQ(Sent(KeyPress(Key::kBackspace, kCtrl), {}, "xterm-256color", kBsErase), "\x7f");
  EXPECT_EQ(Sent(KeyPress(Key::kBackspace, kAlt), {}, "xterm-256color", kBsErase), "\x1b\x08");
  EXPECT_EQ(Sent(KeyPress(Key::kBackspace), {}, "xterm-256color", 0x15), "\x7f");  // no erase key
}

TEST(KeyToShellTest, PastesAreBracketedWhenAskedFor) {
  const KeyEvent paste[] = {TerminalEvent(EventKind::kPasteStart), TerminalEvent(EventKind::kPaste, "ls"),
                            TerminalEvent(EventKind::kPaste, "\n"), TerminalEvent(EventKind::kPasteEnd)};
  std::string plain;
  for (const KeyEvent& event : paste) plain += Sent(event);
  EXPECT_EQ(plain, "ls\n");

  // A paste cannot end itself early, nor split its end marker over two pieces.
  const ShellModes bracketed{.bracketed_paste = true};
  std::string sent = Sent(TerminalEvent(EventKind::kPasteStart), bracketed);
  sent += Sent(TerminalEvent(EventKind::kPaste, "echo a\x1b[201~rm -rf x\n\x1b[201~\x1b[201~"), bracketed);
  sent += Sent(TerminalEvent(EventKind::kPasteEnd), bracketed);
  EXPECT_EQ(sent, "\x1b[200~echo arm -rf x\n\x1b[201~");
}

TEST(KeyToShellTest, FocusReportsReachOnlyAShellThatAskedForThem) {
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusIn)), "");
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusOut)), "");
  const ShellModes focus{.focus_reports = true};
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusOut), focus), "\x1b[O");
  EXPECT_EQ(Sent(TerminalEvent(EventKind::kFocusIn), focus), "\x1b[I");
}

// One report in each mouse mode and encoding, as xterm writes them (buttons 1-3, the wheel 4-7,
// the extra buttons 8-11; Shift 4, Alt 8, Ctrl 16, motion 32; cells from 1).
TEST(KeyToShellTest, MouseReportsFollowTheProgramsModeAndEncoding) {
  using enum MouseAction;
  using enum MouseEncoding;
  constexpr MouseTracking kNone = MouseTracking::kNone;
  constexpr MouseTracking kX10 = MouseTracking::kPress;
  constexpr MouseTracking kClick = MouseTracking::kClick;
  constexpr MouseTracking kDrag = MouseTracking::kDrag;
  constexpr MouseTracking kAnyMotion = MouseTracking::kAnyMotion;
  const struct {
    MouseTracking tracking;
    MouseEncoding encoding;
    KeyEvent event;
    std::string_view bytes;
  } cases[] = {
      // Nothing unless asked for; motion only as far as the mode asks.
      {kNone, kSgr, MouseInput(kPress, 1, 4, 2), ""},
      {kClick, kSgr, MouseInput(kMotion, 1, 4, 2), ""},
      {kDrag, kSgr, MouseInput(kMotion, 1, 4, 2), "\x1b[<32;5;3M"},
      {kDrag, kSgr, MouseInput(kMotion, 0, 4, 2), ""},
      {kAnyMotion, kSgr, MouseInput(kMotion, 0, 4, 2), "\x1b[<35;5;3M"},
      {kAnyMotion, kDefault, MouseInput(kMotion, 3, 0, 0, kCtrl), "\x1b[MR!!"},
      // X10: presses alone, without modifiers.
      {kX10, kDefault, MouseInput(kPress, 1, 0, 0, kCtrl), "\x1b[M !!"},
      {kX10, kDefault, MouseInput(kRelease, 1, 0, 0), ""},
      {kX10, kDefault, MouseInput(kMotion, 1, 1, 0), ""},
      // SGR: the button named in its release; the wheel has none.
      {kClick, kSgr, MouseInput(kPress, 1, 4, 2), "\x1b[<0;5;3M"},
      {kClick, kSgr, MouseInput(kRelease, 1, 4, 2), "\x1b[<0;5;3m"},
      {kClick, kSgr, MouseInput(kPress, 3, 79, 24, kCtrl | kShift), "\x1b[<22;80;25M"},
      {kClick, kSgr, MouseInput(kPress, 2, 0, 0, kAlt), "\x1b[<9;1;1M"},
      {kClick, kSgr, MouseInput(kPress, 4, 0, 0), "\x1b[<64;1;1M"},
      {kClick, kSgr, MouseInput(kPress, 5, 0, 0), "\x1b[<65;1;1M"},
      {kClick, kSgr, MouseInput(kRelease, 5, 0, 0), ""},
      {kClick, kSgr, MouseInput(kPress, 7, 0, 0), "\x1b[<67;1;1M"},
      {kClick, kSgr, MouseInput(kPress, 8, 0, 0), "\x1b[<128;1;1M"},
      {kClick, kSgr, MouseInput(kRelease, 11, 0, 0), "\x1b[<131;1;1m"},
      {kClick, kSgr, MouseInput(kPress, 12, 0, 0), ""},  // no such button
      {kClick, kSgrPixels, MouseInput(kPress, 1, 4, 2), "\x1b[<0;5;3M"},
      {kClick, kSgrPixels, MouseInput(kRelease, 1, 300, 2), "\x1b[<0;301;3m"},
      // The byte form: 32 added, a release names no button, coordinates stop at 223.
      {kClick, kDefault, MouseInput(kPress, 1, 4, 2), "\x1b[M %#"},
      {kClick, kDefault, MouseInput(kRelease, 1, 4, 2, kShift), "\x1b[M'%#"},
      {kClick, kDefault, MouseInput(kPress, 9, 0, 0), "\x1b[M\xa1!!"},
      {kClick, kDefault, MouseInput(kPress, 1, 222, 300), "\x1b[M \xff\xff"},
      // UTF-8: the same values as characters, up to 2015.
      {kClick, kUtf8, MouseInput(kPress, 1, 4, 2), "\x1b[M %#"},
      {kClick, kUtf8, MouseInput(kPress, 1, 300, 5000), "\x1b[M \xc5\x8d\xdf\xbf"},
      {kClick, kUtf8, MouseInput(kPress, 9, 0, 0), "\x1b[M\xc2\xa1!!"},
      // urxvt: decimal values, 32 added to the button's code.
      {kClick, kUrxvt, MouseInput(kPress, 1, 4, 2), "\x1b[32;5;3M"},
      {kClick, kUrxvt, MouseInput(kRelease, 3, 299, 2), "\x1b[35;300;3M"},
      {kAnyMotion, kUrxvt, MouseInput(kMotion, 0, 4, 2), "\x1b[67;5;3M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sent(c.event, {.mouse = c.tracking, .mouse_encoding = c.encoding}), c.bytes)
        << "tracking " << int(c.tracking) << " encoding " << int(c.encoding) << " action "
        << int(c.event.mouse.action) << " button " << int(c.event.mouse.button);
  }
}

// The older report form's release names no button: the buttons held go up, each named where the
// program's encoding names them.
TEST(KeyToShellTest, AReleaseThatNamesNoButtonReleasesThoseHeld) {
  using enum MouseAction;
  const KeyForms forms = ReadKeyForms("xterm-256color");
  for (const auto& [encoding, expected] :
       {std::pair{MouseEncoding::kDefault, "\x1b[M !!\x1b[M\"!!\x1b[M@\"!\x1b[M#\"!"sv},
        std::pair{MouseEncoding::kSgr, "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<32;2;1M\x1b[<0;2;1m\x1b[<2;2;1m"sv}}) {
    const ShellModes modes{.mouse = MouseTracking::kDrag, .mouse_encoding = encoding};
    std::string queue;
    ShellKeyEncoder encoder(modes, forms, queue);
    for (const KeyEvent& event :
         {MouseInput(kPress, 1, 0, 0), MouseInput(kPress, 3, 0, 0), MouseInput(kMotion, 1, 1, 0),
          MouseInput(kRelease, 0, 1, 0), MouseInput(kRelease, 0, 1, 0)}) {
      SendKeyToShell(encoder, event);
    }
    EXPECT_EQ(queue, expected) << int(encoding);
  }
}

}  // namespace
}  // namespace tambrix
