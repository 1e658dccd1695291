#include "platform/session/shell_key_encoder.h"

#include <string>

#include "platform/session/mouse_reports.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBackspace = '\x08';
constexpr char kDelete = '\x7f';
constexpr char32_t kControlMask = 0x1F;
constexpr std::uint8_t kCountedModifiers = mod::kShift | mod::kAlt | mod::kCtrl;
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";

// Ctrl with a character other than a letter: xterm's control codes.
struct ControlCharacter {
  char32_t ch;
  char code;
};
constexpr ControlCharacter kControlCharacters[] = {
    {U' ', '\x00'}, {U'@', '\x00'},  {U'[', '\x1b'}, {U'\\', '\x1c'}, {U']', '\x1d'}, {U'^', '\x1e'},
    {U'_', '\x1f'}, {U'2', '\x00'},  {U'3', '\x1b'}, {U'4', '\x1c'},  {U'5', '\x1d'}, {U'6', '\x1e'},
    {U'7', '\x1f'}, {U'8', kDelete}, {U'/', '\x1f'}, {U'?', kDelete},
};

// The keypad's keys: their characters, and in application keypad mode SS3 with these finals
// (the VT100's). Modifiers other than Alt leave them as they are.
struct KeypadKey {
  Key key;
  char character;
  char application;
};
constexpr KeypadKey kKeypadKeys[] = {
    {Key::kKp0, '0', 'p'},        {Key::kKp1, '1', 'q'},       {Key::kKp2, '2', 'r'},
    {Key::kKp3, '3', 's'},        {Key::kKp4, '4', 't'},       {Key::kKp5, '5', 'u'},
    {Key::kKp6, '6', 'v'},        {Key::kKp7, '7', 'w'},       {Key::kKp8, '8', 'x'},
    {Key::kKp9, '9', 'y'},        {Key::kKpDecimal, '.', 'n'}, {Key::kKpDivide, '/', 'o'},
    {Key::kKpMultiply, '*', 'j'}, {Key::kKpMinus, '-', 'm'},   {Key::kKpPlus, '+', 'k'},
    {Key::kKpEqual, '=', 'X'},    {Key::kKpComma, ',', 'l'},
};
constexpr char kKeypadEnterFinal = 'M';

bool IsLetter(char32_t ch) { return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z'); }

// The arrows, Home and End: keys whose short form (ESC O A, ESC [ H) follows the cursor-key mode.
bool IsCursorKey(Key key) { return key >= Key::kUp && key <= Key::kEnd; }
bool IsShortForm(std::string_view form) {
  return form.size() == kCsi.size() + 1 && (form.starts_with(kCsi) || form.starts_with(kSs3)) &&
         form.back() >= 'A' && form.back() <= 'Z';
}

}  // namespace

void ShellKeyEncoder::SendCharacter(char32_t ch, std::uint8_t mods) {
  if ((mods & mod::kAlt) != 0) queue_ += kEsc;
  if ((mods & mod::kCtrl) != 0) {
    if (IsLetter(ch)) {
      queue_ += static_cast<char>(ch & kControlMask);
      return;
    }
    for (const ControlCharacter& control : kControlCharacters) {
      if (control.ch == ch) {
        queue_ += control.code;
        return;
      }
    }
  }
  AppendUtf8(queue_, ch);
}

void ShellKeyEncoder::SendKey(Key key, std::uint8_t mods) {
  mods &= kCountedModifiers;
  if (IsFormKey(key)) return SendFormKey(key, mods);
  if (forms_.modified_other_keys && SendModifiedOtherKey(key, mods)) return;
  // Enter, Tab, Backspace, Esc and the keypad have legacy forms with fewer modifiers: Ctrl and
  // Shift leave them alone but for Shift+Tab and Ctrl+Backspace, and Alt puts ESC in front.
  const std::string_view enter = modes_.newline ? "\r\n" : "\r";
  std::string bytes;
  switch (key) {
    case Key::kEnter: bytes = enter; break;
    case Key::kTab: bytes = (mods & mod::kShift) != 0 ? std::string_view(forms_.back_tab) : "\t"; break;
    case Key::kEscape: bytes = kEsc; break;
    case Key::kBackspace: {
      // BS or DEL as the terminal's erase character says (any other value counts as DEL); with
      // Ctrl the other of the two.
      const char plain = erase_ == kBackspace ? kBackspace : kDelete;
      bytes = (mods & mod::kCtrl) == 0 ? plain : (plain == kDelete ? kBackspace : kDelete);
      break;
    }
    case Key::kKpEnter:
      bytes = modes_.keypad_application ? std::string(kSs3).append(1, kKeypadEnterFinal) : std::string(enter);
      break;
    default:
      for (const KeypadKey& keypad : kKeypadKeys) {
        if (keypad.key != key) continue;
        bytes = modes_.keypad_application ? std::string(kSs3).append(1, keypad.application)
                                          : std::string(1, keypad.character);
      }
      break;
  }
  if (bytes.empty()) return;
  if ((mods & mod::kAlt) != 0) queue_ += kEsc;
  queue_ += bytes;
}

bool ShellKeyEncoder::SendModifiedOtherKey(Key key, std::uint8_t mods) {
  const bool legacy = mods == 0 || mods == mod::kAlt || (key == Key::kTab && mods == mod::kShift);
  if (legacy) return false;
  int code = 0;
  switch (key) {
    case Key::kEnter: code = '\r'; break;
    case Key::kTab: code = '\t'; break;
    case Key::kEscape: code = kEsc; break;
    default: return false;
  }
  queue_ += "\x1b[27;" + std::to_string(ModifierParameter(mods)) + ";" + std::to_string(code) + "~";
  return true;
}

// terminfo writes a key's form for the mode its entry's keypad-transmit string sets; a terminal
// sends the short forms of the arrows, Home and End with SS3 in application cursor-key mode and
// with CSI otherwise, whatever the entry says.
void ShellKeyEncoder::SendFormKey(Key key, std::uint8_t mods) {
  const std::string& form = forms_.keys[FormKeyIndex(key)][ModifierParameter(mods) - 1];
  if (mods == 0 && IsCursorKey(key) && IsShortForm(form)) {
    queue_ += modes_.cursor_keys_application ? kSs3 : kCsi;
    queue_ += form.back();
    return;
  }
  queue_ += form;
}

void ShellKeyEncoder::StartPaste() {
  if (modes_.bracketed_paste) queue_ += "\x1b[200~";
}

void ShellKeyEncoder::SendPasted(std::string_view text) {
  // The end marker inside the text would end the paste early and let the rest run as typed
  // commands, so it is dropped from the text.
  static constexpr std::string_view kEndMarker = "\x1b[201~";
  for (std::size_t at; (at = text.find(kEndMarker)) != std::string_view::npos;) {
    queue_ += text.substr(0, at);
    text.remove_prefix(at + kEndMarker.size());
  }
  queue_ += text;
}

void ShellKeyEncoder::EndPaste() {
  if (modes_.bracketed_paste) queue_ += "\x1b[201~";
}

void ShellKeyEncoder::SendMouse(const MouseReport& report, std::uint8_t mods) {
  const MouseTracking tracking = modes_.mouse;
  if (tracking == MouseTracking::kNone || report.button > kLastMouseButton) return;
  // The X10 form: presses alone, without modifiers.
  if (tracking == MouseTracking::kPress && report.action != MouseAction::kPress) return;
  const int modifiers = tracking == MouseTracking::kPress ? 0 : MouseModifierBits(mods);
  const int code = MouseButtonCode(report.button) + modifiers;
  const auto bit = static_cast<std::uint16_t>(1U << report.button);
  switch (report.action) {
    case MouseAction::kMotion:
      if (tracking == MouseTracking::kAnyMotion || (tracking == MouseTracking::kDrag && report.button != 0)) {
        SendMouseReport(code + kMouseMotionBit, report, false);
      }
      break;
    case MouseAction::kPress:
      if (report.button == 0) break;
      if (!IsWheelButton(report.button)) buttons_held_ |= bit;
      SendMouseReport(code, report, false);
      break;
    case MouseAction::kRelease:
      if (report.button == 0) {
        ReleaseHeldButtons(modifiers, report);
      } else if (!IsWheelButton(report.button)) {
        buttons_held_ &= static_cast<std::uint16_t>(~bit);
        SendMouseReport(code, report, true);
      }
      break;
  }
}

// A release that names no button (the older report form) releases every button held: a report
// for each where the encoding names the button, else one for all.
void ShellKeyEncoder::ReleaseHeldButtons(int modifiers, const MouseReport& report) {
  if (buttons_held_ == 0) return;
  for (std::uint8_t button = 1; button <= kLastMouseButton; ++button) {
    if ((buttons_held_ & (1U << button)) == 0) continue;
    SendMouseReport(MouseButtonCode(button) + modifiers, report, true);
    if (!NamesReleasedButton(modes_.mouse_encoding)) break;
  }
  buttons_held_ = 0;
}

void ShellKeyEncoder::SendMouseReport(int code, const MouseReport& report, bool released) {
  queue_ += MouseReportBytes(modes_.mouse_encoding, code, report.column, report.row, released);
}

void ShellKeyEncoder::SendFocus(bool focused) {
  if (modes_.focus_reports) queue_ += focused ? "\x1b[I" : "\x1b[O";
}

}  // namespace tambrix
