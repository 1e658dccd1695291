/*
 * Turns a keystroke taken from the PC's keyboard buffer into calls on the shell's key encoder.
 * TypeBiosKeystroke sorts the keystroke by its text, character and scan code. Keys with character
 * 0, or E0h from a real key, go to TypeExtended. TypeExtended tries the extended-key table, then
 * the four function-key runs, F11 and F12, the Alt rows and Ctrl+2, in that order, and sends
 * nothing when none matches. Only SendKey and SendCharacter are called, so the encoder alone
 * decides the bytes each key becomes.
 */
#include "platform/session/typed_bios_keystrokes.h"

#include <array>
#include <string_view>

#include "platform/display/cp437.h"
#include "platform/scan_codes.h"

namespace tambrix {
namespace {

// One extended scan code, with the key and modifiers the encoder gets for it; the table is
// searched from the top and the first match wins.
struct ExtendedKey {
  std::uint8_t scan;
  Key key;
  std::uint8_t modifiers;
};

constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kShift = mod::kShift;
constexpr std::uint8_t kCtrl = mod::kCtrl;
constexpr std::uint8_t kAlt = mod::kAlt;
constexpr std::uint8_t kCtrlBackspace = 0x7F;  // the character Ctrl+Backspace stores; Backspace's is 08h

// The enhanced keyboard's extended keys that are not function keys.
constexpr ExtendedKey kExtendedKeys[] = {
    {scan::kTab, Key::kTab, kShift},
    {scan::kHome, Key::kHome, kNone},
    {scan::kUp, Key::kUp, kNone},
    {scan::kPgUp, Key::kPageUp, kNone},
    {scan::kLeft, Key::kLeft, kNone},
    {scan::kRight, Key::kRight, kNone},
    {scan::kEnd, Key::kEnd, kNone},
    {scan::kDown, Key::kDown, kNone},
    {scan::kPgDn, Key::kPageDown, kNone},
    {scan::kIns, Key::kInsert, kNone},
    {scan::kDel, Key::kDelete, kNone},
    {scan::kCtrlLeft, Key::kLeft, kCtrl},
    {scan::kCtrlRight, Key::kRight, kCtrl},
    {scan::kCtrlEnd, Key::kEnd, kCtrl},
    {scan::kCtrlPgDn, Key::kPageDown, kCtrl},
    {scan::kCtrlHome, Key::kHome, kCtrl},
    {scan::kCtrlPgUp, Key::kPageUp, kCtrl},
    {scan::kCtrlUp, Key::kUp, kCtrl},
    {scan::kCtrlDown, Key::kDown, kCtrl},
    {scan::kCtrlIns, Key::kInsert, kCtrl},
    {scan::kCtrlDel, Key::kDelete, kCtrl},
    {scan::kCtrlTab, Key::kTab, kCtrl},
    {scan::kAltHome, Key::kHome, kAlt},
    {scan::kAltUp, Key::kUp, kAlt},
    {scan::kAltPgUp, Key::kPageUp, kAlt},
    {scan::kAltLeft, Key::kLeft, kAlt},
    {scan::kAltRight, Key::kRight, kAlt},
    {scan::kAltEnd, Key::kEnd, kAlt},
    {scan::kAltDown, Key::kDown, kAlt},
    {scan::kAltPgDn, Key::kPageDown, kAlt},
    {scan::kAltIns, Key::kInsert, kAlt},
    {scan::kAltDel, Key::kDelete, kAlt},
};

// F1-F10 plain, with Shift, with Ctrl and with Alt sit in four runs of ten scan codes.
struct FunctionRun {
  std::uint8_t first;
  std::uint8_t modifiers;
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

// Key::kF1 onward must be consecutive: number 1 gives kF1, number 10 gives kF1 plus 9.
Key FunctionKey(int number) { return static_cast<Key>(static_cast<int>(Key::kF1) + number - 1); }

void TypeExtended(ShellKeyEncoder& encoder, std::uint8_t code) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan == code) return encoder.SendKey(k.key, k.modifiers);
  }
  for (const FunctionRun& run : kFunctionRuns) {
    // Each run covers first to first+9: a code four past kShiftF1 becomes F5 with Shift.
    if (code >= run.first && code < run.first + 10) {
      return encoder.SendKey(FunctionKey(1 + code - run.first), run.modifiers);
    }
  }
  if (code == scan::kF11 || code == scan::kF12) {
    // kF11 gives 11, and kF12 comes out as F12 only when scan::kF12 is one past scan::kF11.
    return encoder.SendKey(FunctionKey(11 + code - scan::kF11), kNone);
  }
  for (const AltRow& row : kAltRows) {
    // The length of the row's keys bounds it: the home row takes nine codes, so a code two past
    // kHomeRow sends 'd' with Alt.
    if (code >= row.first && code < row.first + row.keys.size()) {
      return encoder.SendCharacter(static_cast<unsigned char>(row.keys[code - row.first]), kAlt);
    }
  }
  if (code == scan::kDigit2) encoder.SendCharacter(0, kNone);  // Ctrl+2: the NUL character
}

}  // namespace

void TypeBiosKeystroke(ShellKeyEncoder& encoder, Keystroke key) {
  // Scan code 0 marks an entry no key made, such as handed-back text; the branches below send its
  // control-range and E0h characters as glyphs rather than keys.
  const bool made_by_key = key.scan != 0;
  if (key.text != 0) {
    encoder.SendCharacter(key.text, kNone);  // typed-back text the code page cannot show
  } else if (key.ch == 0 || (key.ch == 0xE0 && made_by_key)) {
    TypeExtended(encoder, key.scan);
  } else if (key.scan == scan::kBackspace) {
    encoder.SendKey(Key::kBackspace, key.ch == kCtrlBackspace ? kCtrl : kNone);
  } else if (key.ch == '\r' && made_by_key) {
    encoder.SendKey(Key::kEnter, kNone);
  } else if (key.ch < 0x20 && made_by_key) {
    encoder.SendCharacter(key.ch, kNone);  // the control byte as it is
  } else {
    encoder.SendCharacter(Cp437ToUnicode(key.ch), kNone);
  }
}

}  // namespace tambrix
