#pragma once

#include <array>
#include <string>

#include "platform/terminal/key_event.h"

namespace tambrix {

// The cursor, editing and function keys, Up to F12 in the order of `Key`, whose bytes a
// terminal's terminfo entry describes.
inline constexpr int kFormKeyCount = static_cast<int>(Key::kF12) - static_cast<int>(Key::kUp) + 1;
// xterm's modifier parameter: 1, plus 1 for Shift, 2 for Alt and 4 for Ctrl.
inline constexpr int kModifierParameters = 8;

inline bool IsFormKey(Key key) { return key >= Key::kUp && key <= Key::kF12; }
inline int FormKeyIndex(Key key) { return static_cast<int>(key) - static_cast<int>(Key::kUp); }
inline int ModifierParameter(std::uint8_t mods) {
  return 1 + (mods & (mod::kShift | mod::kAlt | mod::kCtrl));
}

// What the cursor, editing and function keys of the shell's terminal send, as the terminfo entry
// of its TERM writes them.
struct KeyForms {
  // [key][m - 1]: the bytes of the key with xterm's modifier parameter m. The key alone ([key][0])
  // in the entry's form, which is the one for application cursor keys.
  std::array<std::array<std::string, kModifierParameters>, kFormKeyCount> keys;
  std::string back_tab;  // Shift+Tab
  // Enter, Tab and Esc with modifiers other than Alt alone (and Shift alone on Tab) as xterm's
  // modifyOtherKeys writes them, CSI 27 ; m ; code ~, which some terminals (foot) send by
  // default; terminfo has no word for these keys.
  bool modified_other_keys = false;
};

// The key forms of `term`'s terminfo entry. Where the entry lacks a key, and for a TERM the system
// has no entry for, xterm's; where it lacks a key with modifiers, xterm's form made from the key's
// own.
KeyForms ReadKeyForms(const std::string& term);

}  // namespace tambrix
