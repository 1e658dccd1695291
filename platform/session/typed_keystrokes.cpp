/*
 * Turns a keystroke from the PC's keyboard buffer into libvterm key and character calls on the
 * shell screen. TypeKeystroke itself sends Backspace, Enter, other control characters and code
 * page 437 text. It passes keys whose character is 0 or E0h to TypeExtended. TypeExtended tries
 * the extended-key table, the function-key runs, F11 and F12, the Alt rows and Ctrl+2 in turn. A
 * scan code that none of these knows sends nothing.
 */
#include "platform/session/typed_keystrokes.h"

#include <array>
#include <string_view>

#include "platform/display/cp437.h"

namespace tambrix {
namespace {

constexpr std::uint8_t kBackspaceScan = 0x0E;

// Scan code to libvterm key and modifiers; the first matching entry in the table wins.
struct ExtendedKey {
  std::uint8_t scan;
  VTermKey key;
  int modifiers;
};

constexpr int kNone = VTERM_MOD_NONE;
constexpr int kShift = VTERM_MOD_SHIFT;
constexpr int kCtrl = VTERM_MOD_CTRL;
constexpr int kAlt = VTERM_MOD_ALT;

// The enhanced keyboard's extended keys that are not function keys.
constexpr ExtendedKey kExtendedKeys[] = {
    {15, VTERM_KEY_TAB, kShift},   {71, VTERM_KEY_HOME, kNone},    {72, VTERM_KEY_UP, kNone},
    {73, VTERM_KEY_PAGEUP, kNone}, {75, VTERM_KEY_LEFT, kNone},    {77, VTERM_KEY_RIGHT, kNone},
    {79, VTERM_KEY_END, kNone},    {80, VTERM_KEY_DOWN, kNone},    {81, VTERM_KEY_PAGEDOWN, kNone},
    {82, VTERM_KEY_INS, kNone},    {83, VTERM_KEY_DEL, kNone},     {115, VTERM_KEY_LEFT, kCtrl},
    {116, VTERM_KEY_RIGHT, kCtrl}, {117, VTERM_KEY_END, kCtrl},    {118, VTERM_KEY_PAGEDOWN, kCtrl},
    {119, VTERM_KEY_HOME, kCtrl},  {132, VTERM_KEY_PAGEUP, kCtrl}, {141, VTERM_KEY_UP, kCtrl},
    {145, VTERM_KEY_DOWN, kCtrl},  {146, VTERM_KEY_INS, kCtrl},    {147, VTERM_KEY_DEL, kCtrl},
    {148, VTERM_KEY_TAB, kCtrl},   {151, VTERM_KEY_HOME, kAlt},    {152, VTERM_KEY_UP, kAlt},
    {153, VTERM_KEY_PAGEUP, kAlt}, {155, VTERM_KEY_LEFT, kAlt},    {157, VTERM_KEY_RIGHT, kAlt},
    {159, VTERM_KEY_END, kAlt},    {160, VTERM_KEY_DOWN, kAlt},    {161, VTERM_KEY_PAGEDOWN, kAlt},
    {162, VTERM_KEY_INS, kAlt},    {163, VTERM_KEY_DEL, kAlt},
};

// F1-F10 plain, with Shift, with Ctrl and with Alt sit in four runs of ten scan codes.
struct FunctionRun {
  std::uint8_t first;
  int modifiers;
};
constexpr FunctionRun kFunctionRuns[] = {{59, kNone}, {84, kShift}, {94, kCtrl}, {104, kAlt}};

// Alt with a letter or digit: character 0 and the scan code of the key.
struct AltRow {
  std::uint8_t first;
  std::string_view keys;
};
constexpr AltRow kAltRows[] = {{16, "qwertyuiop"}, {30, "asdfghjkl"}, {44, "zxcvbnm"}, {120, "1234567890-="}};

// The tables hold modifiers as int; this casts them back to VTermModifier for the screen.
void SendKey(ShellScreen& screen, VTermKey key, int modifiers) {
  screen.SendKey(key, static_cast<VTermModifier>(modifiers));
}

void TypeExtended(ShellScreen& screen, std::uint8_t scan) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan == scan) return SendKey(screen, k.key, k.modifiers);
  }
  for (const FunctionRun& run : kFunctionRuns) {
    if (scan >= run.first && scan < run.first + 10) {
      // A run maps first to first+9 onto F1-F10: scan 86 in the Shift run that starts at 84 gives
      // VTERM_KEY_FUNCTION(3), F3 with Shift.
      return SendKey(screen, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + scan - run.first)), run.modifiers);
    }
  }
  // 133 - 122 gives 11 and 134 - 122 gives 12: F11 and F12, with no modifiers.
  if (scan == 133 || scan == 134)
    return SendKey(screen, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - 122)), kNone);
  for (const AltRow& row : kAltRows) {
    // Scan 32 in the row that starts at 30 picks keys[2], 'd', which is sent as a character with
    // Alt.
    if (scan >= row.first && scan < row.first + row.keys.size()) {
      return screen.SendUnichar(static_cast<unsigned char>(row.keys[scan - row.first]), VTERM_MOD_ALT);
    }
  }
  if (scan == 3) screen.SendUnichar(0, VTERM_MOD_NONE);  // Ctrl+2: the NUL character
}

}  // namespace

void TypeKeystroke(ShellScreen& screen, Keystroke key) {
  // E0h always goes the extended way here, whatever the scan code, so a character E0h is never
  // sent as its glyph.
  if (key.ch == 0 || key.ch == 0xE0) {
    TypeExtended(screen, key.scan);
  } else if (key.scan == kBackspaceScan) {
    SendKey(screen, VTERM_KEY_BACKSPACE, kNone);  // with Ctrl too: shells know no other form
  } else if (key.ch == '\r') {
    SendKey(screen, VTERM_KEY_ENTER, kNone);
  } else if (key.ch < 0x20) {
    screen.SendUnichar(key.ch, VTERM_MOD_NONE);  // the control byte as it is
  } else {
    screen.SendUnichar(Cp437ToUnicode(key.ch), VTERM_MOD_NONE);
  }
}

}  // namespace tambrix
