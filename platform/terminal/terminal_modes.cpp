#include "platform/terminal/terminal_modes.h"

#include <algorithm>
#include <charconv>

namespace tambrix {
namespace {

struct Mode {
  std::string_view set;
  std::string_view reset;
};

constexpr Mode kAlternateScreen{"\x1b[?1049h", "\x1b[?1049l"};
// The terminal's own title and icon name, kept on its title stack while programs set theirs.
constexpr Mode kSavedTitles{"\x1b[22;0t", "\x1b[23;0t"};
constexpr Mode kFocusReports{"\x1b[?1004h", "\x1b[?1004l"};
// Mouse reports a program of the shell asked for, which reached the terminal as it asked, in the
// SGR encoding that Tambrix reads.
constexpr Mode kSgrMouse{"\x1b[?1006h", "\x1b[?1006l"};
constexpr std::string_view kMouseOff = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?9l";
constexpr Mode kBracketedPaste{"\x1b[?2004h", "\x1b[?2004l"};
// The kitty keyboard protocol with flags 31: disambiguate, report event types, report alternate
// keys, report all keys as escape codes (which also reports modifier keys pressed alone), report
// associated text. It keeps one stack per screen, so it is pushed after switching to the
// alternate screen and popped before switching back.
constexpr Mode kKittyKeyboard{"\x1b[>31u", "\x1b[<u"};
// The same flags set on the stack's top entry without pushing one: after the shell's output reset
// the terminal or entered a screen, whose stack then holds no entry of ours to pop.
constexpr std::string_view kKittyKeyboardSet = "\x1b[=31;1u";
// xterm's modifyOtherKeys level 2: every modified key as CSI 27 ; mods ; code ~.
constexpr Mode kModifyOtherKeys{"\x1b[>4;2m", "\x1b[>4m"};

constexpr std::string_view kPlainColours = "\x1b[0m";
constexpr std::string_view kCursorShown = "\x1b[?25h";

// The cursor position, asked before the alternate screen so that the answer is where the
// terminal's own screen ends.
constexpr std::string_view kCursorQuestion = "\x1b[6n";
// The kitty keyboard flags, xterm's modifyOtherKeys setting (XTQMODKEYS), DECRQM for synchronized
// output (mode 2026), DECRQSS for the cursor style (DECSCUSR), then the device attributes: every
// terminal answers those, and answers in order, so their answer says the others are in.
constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";
constexpr std::string_view kQuestions =
    "\x1b[?u\x1b[?4m\x1b[?2026$p\x1bP$q q\x1b\\\x1b]10;?\x1b\\\x1b]11;?\x1b\\\x1b[c";
// The answers to the colour questions: OSC 10 or 11 ; the colour, ended by ST or BEL.
constexpr std::string_view kForegroundAnswer = "\x1b]10;";
constexpr std::string_view kBackgroundAnswer = "\x1b]11;";

// The colour of an answer to a colour question, as the terminal wrote it (rgb:RRRR/GGGG/BBBB);
// empty where it is not a colour in printable characters.
std::string ColourIn(std::string_view answer, std::string_view start) {
  answer.remove_prefix(start.size());
  if (answer.ends_with('\a')) answer.remove_suffix(1);
  if (answer.ends_with("\x1b\\")) answer.remove_suffix(2);
  constexpr std::size_t kLongestColour = 64;
  if (answer.empty() || answer.size() > kLongestColour) return {};
  for (const char c : answer) {
    if (c <= 0x20 || c >= 0x7F) return {};
  }
  return std::string(answer);
}

// The start of the answer to the synchronized output question; then 1 or 2 (set or reset) for a
// terminal that has the mode, 0 or 4 for one that does not.
constexpr std::string_view kSynchronizedOutputAnswer = "\x1b[?2026;";
// The answer to a status request: DCS, a digit (1 valid, 0 not; old xterms swapped them), $ r,
// the setting, ST. For the cursor style the setting is the style's number and " q".
constexpr std::string_view kStatusAnswer = "$r";
constexpr std::string_view kCursorStyleSetting = " q\x1b\\";
// The answer to the modifyOtherKeys question: CSI > 4 ; value m.
constexpr std::string_view kModifyOtherKeysAnswer = "\x1b[>4";
// The device attributes: CSI ? ... c.
constexpr std::string_view kDeviceAttributesStart = "\x1b[?";

// A cursor position report: CSI row ; column R.
std::optional<CursorPosition> CursorPositionIn(std::string_view text) {
  if (!text.starts_with("\x1b[") || !text.ends_with('R')) return std::nullopt;
  text = text.substr(2, text.size() - 3);
  CursorPosition position{};
  const char* const end = text.data() + text.size();
  const auto [row_end, row_error] = std::from_chars(text.data(), end, position.row);
  if (row_error != std::errc() || row_end == end || *row_end != ';') return std::nullopt;
  const auto [column_end, column_error] = std::from_chars(row_end + 1, end, position.column);
  if (column_error != std::errc() || column_end != end || position.row < 1 || position.column < 1) {
    return std::nullopt;
  }
  return position;
}

std::optional<int> CursorStyleIn(std::string_view text) {
  if (!text.starts_with("\x1bP") || text.size() < 3) return std::nullopt;
  text.remove_prefix(3);
  if (!text.starts_with(kStatusAnswer) || !text.ends_with(kCursorStyleSetting)) return std::nullopt;
  text.remove_prefix(kStatusAnswer.size());
  text.remove_suffix(kCursorStyleSetting.size());
  int style = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), style);
  if (error != std::errc() || end != text.data() + text.size() || style < 0 || style > 6) return std::nullopt;
  return style;
}

void AppendCursorStyle(std::string& out, int style) {
  out += "\x1b[";
  out += std::to_string(style);
  out += " q";
}

}  // namespace

std::string TerminalModes::Start() {
  std::string start;
  if (!asked_) start += kCursorQuestion;
  start += kSavedTitles.set;
  start += kBracketedPaste.set;
  start += kFocusReports.set;
  start += kKittyKeyboard.set;
  if (alternate_) {
    start += kAlternateScreen.set;
    start += kKittyKeyboard.set;
  }
  if (modify_other_keys_ && pop_up_keyboard_) start += kModifyOtherKeys.set;
  if (!asked_) start += kQuestions;
  asked_ = true;
  return start;
}

std::string TerminalModes::ForPlainShell() const {
  std::string plain;
  if (modify_other_keys_) plain += kModifyOtherKeys.reset;
  plain += kKittyKeyboard.reset;
  plain += kSgrMouse.reset;
  plain += kMouseOff;
  plain += kFocusReports.reset;
  plain += kBracketedPaste.reset;
  plain += kPlainColours;
  // Where the terminal did not say, its own default, as editors leave it.
  AppendCursorStyle(plain, cursor_style_.value_or(0));
  plain += kCursorShown;
  return plain;
}

std::string TerminalModes::KeyboardOnNewScreen() const {
  if (kitty_) return std::string(kKittyKeyboardSet);
  return modify_other_keys_ && pop_up_keyboard_ ? std::string(kModifyOtherKeys.set) : std::string();
}

std::string TerminalModes::PopUpKeyboard(bool up) {
  if (up == std::exchange(pop_up_keyboard_, up) || !modify_other_keys_) return {};
  ++fences_awaited_;
  return std::string(up ? kModifyOtherKeys.set : kModifyOtherKeys.reset) +
         std::string(kDeviceAttributesQuestion);
}

KeyboardChange TerminalModes::keyboard_change() const {
  if (kitty_) return KeyboardChange::kKittyProtocol;
  if (modify_other_keys_ && (pop_up_keyboard_ || fences_awaited_ > 0))
    return KeyboardChange::kModifyOtherKeys;
  return KeyboardChange::kNone;
}

std::string TerminalModes::OwnModesAfterReset() const {
  return std::string(kBracketedPaste.set) + std::string(kFocusReports.set) + KeyboardOnNewScreen();
}

std::string TerminalModes::Stop() const {
  std::string stop = ForPlainShell();
  if (alternate_) {
    // The keyboard mode of the main screen's stack is still ours.
    stop += kAlternateScreen.reset;
    stop += kKittyKeyboard.reset;
  }
  stop += kSavedTitles.reset;
  return stop;
}

std::string TerminalModes::SwitchScreen(bool alternate) {
  if (alternate == alternate_) return {};
  alternate_ = alternate;
  if (alternate) return std::string(kAlternateScreen.set) + std::string(kKittyKeyboard.set);
  return std::string(kKittyKeyboard.reset) + std::string(kAlternateScreen.reset);
}

std::string TerminalModes::Summary() const {
  const auto yes_no = [](bool value) { return value ? "yes" : "no"; };
  std::string summary = std::string("answered ") + yes_no(answered_) + ", kitty protocol " + yes_no(kitty_) +
                        ", modifyOtherKeys " + (modify_other_keys_ ? "on" : "off") +
                        ", Ctrl+Enter reported " + yes_no(reports_ctrl_enter()) + ", synchronized output " +
                        yes_no(synchronized_output_) + ", cursor style ";
  summary += cursor_style_ ? std::to_string(*cursor_style_) : "not reported";
  summary += ", cursor at start ";
  summary += start_cursor_row_
                 ? std::to_string(*start_cursor_row_) + ";" + std::to_string(*start_cursor_column_)
                 : "not reported";
  return summary;
}

std::string TerminalModes::TakeAnswer(const KeyEvent& answer) {
  if (answer.kind == EventKind::kKeyboardFlags) {
    kitty_ = true;
    return {};
  }
  if (answer.kind != EventKind::kReport) return {};
  const std::string& text = answer.text;
  if (text.starts_with(kSynchronizedOutputAnswer) && text.size() > kSynchronizedOutputAnswer.size()) {
    const char state = text[kSynchronizedOutputAnswer.size()];
    synchronized_output_ = state == '1' || state == '2';
  } else if (text.starts_with(kModifyOtherKeysAnswer) && text.ends_with('m')) {
    modify_other_keys_answered_ = true;
  } else if (text.starts_with(kForegroundAnswer)) {
    foreground_ = ColourIn(text, kForegroundAnswer);
  } else if (text.starts_with(kBackgroundAnswer)) {
    background_ = ColourIn(text, kBackgroundAnswer);
  } else if (const std::optional<int> style = CursorStyleIn(text)) {
    cursor_style_ = style;
  } else if (const std::optional<CursorPosition> position = CursorPositionIn(text)) {
    if (!answered_ && !start_cursor_row_) {
      start_cursor_row_ = position->row;
      start_cursor_column_ = position->column;
    }
    cursor_report_ = position;
  } else if (text.starts_with(kDeviceAttributesStart) && text.ends_with('c') && answered_) {
    fences_awaited_ = std::max(fences_awaited_ - 1, 0);
  } else if (text.starts_with(kDeviceAttributesStart) && text.ends_with('c')) {
    answered_ = true;
    if (!kitty_) {
      modify_other_keys_ = true;
      if (pop_up_keyboard_) return std::string(kModifyOtherKeys.set);
    }
  }
  return {};
}

}  // namespace tambrix
