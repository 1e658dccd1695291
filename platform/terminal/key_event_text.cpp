/*
 * Turns a key event into a one-line trace string. It starts with the event kind's name and, for
 * presses, repeats and releases, adds the held modifiers as prefixes and then the key's name or
 * its code point. A paste adds only its byte count. Any other kind stops at its name, and a
 * character typed without a shortcut modifier shows only as "text". The names come from two fixed
 * tables, one indexed by the Key value and one walked in modifier-bit order.
 */
#include "platform/terminal/key_event_text.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tambrix {
namespace {

// A kind outside the listed enumerators falls out of the switch and shows as "?".
const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::kPress: return "press";
    case EventKind::kRepeat: return "repeat";
    case EventKind::kRelease: return "release";
    case EventKind::kHotKeyChord: return "hot-key chord";
    case EventKind::kPasteStart: return "paste start";
    case EventKind::kPaste: return "paste";
    case EventKind::kPasteEnd: return "paste end";
    case EventKind::kKeyboardFlags: return "keyboard flags";
    case EventKind::kReport: return "report";
    case EventKind::kMouse: return "mouse";
    case EventKind::kFocusIn: return "focus in";
    case EventKind::kFocusOut: return "focus out";
    case EventKind::kUnnamedKey: return "unnamed key";
  }
  return "?";
}

// Every key by its name, in the order of Key.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::kScrollLock) + 1> kKeyNames = {
    "character",    "Enter",
    "Tab",          "Backspace",
    "Escape",       "Up",
    "Down",         "Left",
    "Right",        "Home",
    "End",          "PageUp",
    "PageDown",     "Insert",
    "Delete",       "F1",
    "F2",           "F3",
    "F4",           "F5",
    "F6",           "F7",
    "F8",           "F9",
    "F10",          "F11",
    "F12",          "Keypad0",
    "Keypad1",      "Keypad2",
    "Keypad3",      "Keypad4",
    "Keypad5",      "Keypad6",
    "Keypad7",      "Keypad8",
    "Keypad9",      "KeypadDecimal",
    "KeypadDivide", "KeypadMultiply",
    "KeypadMinus",  "KeypadPlus",
    "KeypadEnter",  "KeypadEqual",
    "KeypadComma",  "KeypadBegin",
    "LeftShift",    "RightShift",
    "LeftCtrl",     "RightCtrl",
    "LeftAlt",      "RightAlt",
    "AltGr",        "CapsLock",
    "NumLock",      "ScrollLock",
};

// The modifiers as a key's name is prefixed with them, in the order terminals number them.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 8> kModifierNames = {{
    {mod::kShift, "Shift+"},
    {mod::kAlt, "Alt+"},
    {mod::kCtrl, "Ctrl+"},
    {mod::kSuper, "Super+"},
    {mod::kHyper, "Hyper+"},
    {mod::kMeta, "Meta+"},
    {mod::kCapsLock, "CapsLock+"},
    {mod::kNumLock, "NumLock+"},
}};

}  // namespace

std::string KeyEventText(const KeyEvent& event) {
  std::string text = KindName(event.kind);
  // The pasted bytes themselves are never printed: a 12-byte paste reads "paste of 12 bytes".
  if (event.kind == EventKind::kPaste) return text + " of " + std::to_string(event.text.size()) + " bytes";
  // Focus, mouse, report and the other non-key kinds carry nothing more worth showing than their
  // name.
  if (event.kind != EventKind::kPress && event.kind != EventKind::kRepeat &&
      event.kind != EventKind::kRelease) {
    return text;
  }
  // Shift, CapsLock and NumLock are left out, so Shift+a still counts as plain text and is hidden.
  constexpr std::uint8_t kShortcutMods = mod::kCtrl | mod::kAlt | mod::kSuper | mod::kHyper | mod::kMeta;
  // A character typed without a shortcut modifier is the user's text, which the trace never shows.
  if (event.key == Key::kChar && (event.mods & kShortcutMods) == 0) return text + " text";
  text += ' ';
  // Prefixes follow the table's order, not the order the keys went down: Ctrl and Shift held give
  // "Shift+Ctrl+".
  for (const auto& [bit, name] : kModifierNames) {
    if ((event.mods & bit) != 0) text += name;
  }
  // A named key is looked up by its enumerator's value, so Ctrl held on Up gives "press Ctrl+Up".
  if (event.key != Key::kChar) return text += kKeyNames[static_cast<std::size_t>(event.key)];
  char code[16];
  // At least four hex digits, so Ctrl+a gives "press Ctrl+U+0061"; 16 bytes hold "U+", eight
  // digits of any 32-bit value and the terminator.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(event.ch));
  return text += code;
}

}  // namespace tambrix
