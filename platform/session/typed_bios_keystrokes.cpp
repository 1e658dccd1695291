#include "platform/session/typed_bios_keystrokes.h"

#include <array>
#include <string_view>

#include "platform/display/cp437.h"
#include "platform/scan_codes.h"

namespace tambrix {
namespace {

struct ExtendedKey {
  std::uint8_t scan;
  VTermKey key;
  int modifiers;
};

constexpr int kNone = VTERM_MOD_NONE;
constexpr int kShift = VTERM_MOD_SHIFT;
constexpr int kCtrl = VTERM_MOD_CTRL;
constexpr int kAlt = VTERM_MOD_ALT;
constexpr std::uint8_t kCtrlBackspace = 0x7F;  // the character Ctrl+Backspace stores; Backspace's is 08h

// The enhanced keyboard's extended keys that are not function keys.
constexpr ExtendedKey kExtendedKeys[] = {
    {scan::kTab, VTERM_KEY_TAB, kShift},
    {scan::kHome, VTERM_KEY_HOME, kNone},
    {scan::kUp, VTERM_KEY_UP, kNone},
    {scan::kPgUp, VTERM_KEY_PAGEUP, kNone},
    {scan::kLeft, VTERM_KEY_LEFT, kNone},
    {scan::kRight, VTERM_KEY_RIGHT, kNone},
    {scan::kEnd, VTERM_KEY_END, kNone},
    {scan::kDown, VTERM_KEY_DOWN, kNone},
    {scan::kPgDn, VTERM_KEY_PAGEDOWN, kNone},
    {scan::kIns, VTERM_KEY_INS, kNone},
    {scan::kDel, VTERM_KEY_DEL, kNone},
    {scan::kCtrlLeft, VTERM_KEY_LEFT, kCtrl},
    {scan::kCtrlRight, VTERM_KEY_RIGHT, kCtrl},
    {scan::kCtrlEnd, VTERM_KEY_END, kCtrl},
    {scan::kCtrlPgDn, VTERM_KEY_PAGEDOWN, kCtrl},
    {scan::kCtrlHome, VTERM_KEY_HOME, kCtrl},
    {scan::kCtrlPgUp, VTERM_KEY_PAGEUP, kCtrl},
    {scan::kCtrlUp, VTERM_KEY_UP, kCtrl},
    {scan::kCtrlDown, VTERM_KEY_DOWN, kCtrl},
    {scan::kCtrlIns, VTERM_KEY_INS, kCtrl},
    {scan::kCtrlDel, VTERM_KEY_DEL, kCtrl},
    {scan::kCtrlTab, VTERM_KEY_TAB, kCtrl},
    {scan::kAltHome, VTERM_KEY_HOME, kAlt},
    {scan::kAltUp, VTERM_KEY_UP, kAlt},
    {scan::kAltPgUp, VTERM_KEY_PAGEUP, kAlt},
    {scan::kAltLeft, VTERM_KEY_LEFT, kAlt},
    {scan::kAltRight, VTERM_KEY_RIGHT, kAlt},
    {scan::kAltEnd, VTERM_KEY_END, kAlt},
    {scan::kAltDown, VTERM_KEY_DOWN, kAlt},
    {scan::kAltPgDn, VTERM_KEY_PAGEDOWN, kAlt},
    {scan::kAltIns, VTERM_KEY_INS, kAlt},
    {scan::kAltDel, VTERM_KEY_DEL, kAlt},
};

// F1-F10 plain, with Shift, with Ctrl and with Alt sit in four runs of ten scan codes.
struct FunctionRun {
  std::uint8_t first;
  int modifiers;
};
constexpr FunctionRun kFunctionRuns[] = {
    {scan::kF1, kNone}, {scan::kShiftF1, kShift}, {scan::kCtrlF1, kCtrl}, {scan::kAltF1, kAlt}};

// Alt with a letter or digit: character 0 and the scan code of the key.
struct AltRow {
  std::uint8_t first;
  std::string_view keys;
};
constexpr AltRow kAltRows[] = {{scan::kTopRow, "qwertyuiop"},
                               {scan::kHomeRow, "asdfghjkl"},
                               {scan::kZ, "zxcvbnm"},
                               {scan::kAltDigitRow, "1234567890-="}};

void SendKey(ShellKeyEncoder& encoder, VTermKey key, int modifiers) {
  encoder.SendKey(key, static_cast<VTermModifier>(modifiers));
}

void TypeExtended(ShellKeyEncoder& encoder, std::uint8_t code) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan == code) return SendKey(encoder, k.key, k.modifiers);
  }
  for (const FunctionRun& run : kFunctionRuns) {
    if (code >= run.first && code < run.first + 10) {
      return SendKey(encoder, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + code - run.first)), run.modifiers);
    }
  }
  if (code == scan::kF11 || code == scan::kF12) {
    return SendKey(encoder, static_cast<VTermKey>(VTERM_KEY_FUNCTION(11 + code - scan::kF11)), kNone);
  }
  for (const AltRow& row : kAltRows) {
    if (code >= row.first && code < row.first + row.keys.size()) {
      return encoder.SendUnichar(static_cast<unsigned char>(row.keys[code - row.first]), VTERM_MOD_ALT);
    }
  }
  if (code == scan::kDigit2) encoder.SendUnichar(0, VTERM_MOD_NONE);  // Ctrl+2: the NUL character
}

}  // namespace

void TypeBiosKeystroke(ShellKeyEncoder& encoder, Keystroke key) {
  const bool made_by_key = key.scan != 0;
  if (key.text != 0) {
    encoder.SendUnichar(key.text, VTERM_MOD_NONE);  // typed-back text the code page cannot show
  } else if (key.ch == 0 || (key.ch == 0xE0 && made_by_key)) {
    TypeExtended(encoder, key.scan);
  } else if (key.scan == scan::kBackspace) {
    SendKey(encoder, VTERM_KEY_BACKSPACE, key.ch == kCtrlBackspace ? kCtrl : kNone);
  } else if (key.ch == '\r' && made_by_key) {
    SendKey(encoder, VTERM_KEY_ENTER, kNone);
  } else if (key.ch < 0x20 && made_by_key) {
    encoder.SendUnichar(key.ch, VTERM_MOD_NONE);  // the control byte as it is
  } else {
    encoder.SendUnichar(Cp437ToUnicode(key.ch), VTERM_MOD_NONE);
  }
}

}  // namespace tambrix
