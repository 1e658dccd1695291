#include "platform/session/legacy_keys.h"

#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBackspace = '\x08';
constexpr char kDelete = '\x7f';
constexpr char32_t kControlMask = 0x1F;

// Keys whose legacy form has fewer modifiers than libvterm's, by the modifiers that form keeps:
// Enter is CR (CR LF in new-line mode) and Esc is ESC whatever is held; Tab is TAB, and CSI Z with
// Shift; the keypad's keys are their characters, or in application keypad mode their SS3 forms.
struct LegacyKey {
  VTermKey first;
  VTermKey last;
  int kept;
};
constexpr LegacyKey kLegacyKeys[] = {
    {VTERM_KEY_ENTER, VTERM_KEY_ENTER, VTERM_MOD_NONE},
    {VTERM_KEY_TAB, VTERM_KEY_TAB, VTERM_MOD_SHIFT},
    {VTERM_KEY_ESCAPE, VTERM_KEY_ESCAPE, VTERM_MOD_NONE},
    {VTERM_KEY_KP_0, VTERM_KEY_KP_EQUAL, VTERM_MOD_NONE},
};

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

bool IsLetter(char32_t ch) { return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z'); }

std::string AltPrefix(VTermModifier modifiers) {
  return (modifiers & VTERM_MOD_ALT) != 0 ? std::string(1, kEsc) : std::string();
}

}  // namespace

LegacyModifiers LegacyModifiersOf(VTermKey key, VTermModifier modifiers) {
  for (const LegacyKey& legacy : kLegacyKeys) {
    if (key >= legacy.first && key <= legacy.last) {
      return {static_cast<VTermModifier>(modifiers & legacy.kept), (modifiers & VTERM_MOD_ALT) != 0};
    }
  }
  return {modifiers, false};
}

std::string LegacyBackspace(VTermModifier modifiers, std::uint8_t erase) {
  const char plain = erase == kBackspace ? kBackspace : kDelete;
  const char other = plain == kDelete ? kBackspace : kDelete;
  return AltPrefix(modifiers) + ((modifiers & VTERM_MOD_CTRL) != 0 ? other : plain);
}

std::string LegacyCharacter(char32_t ch, VTermModifier modifiers) {
  std::string bytes = AltPrefix(modifiers);
  if ((modifiers & VTERM_MOD_CTRL) != 0) {
    if (IsLetter(ch)) return bytes + static_cast<char>(ch & kControlMask);
    for (const ControlCharacter& control : kControlCharacters) {
      if (control.ch == ch) return bytes + control.code;
    }
  }
  AppendUtf8(bytes, ch);
  return bytes;
}

}  // namespace tambrix
