#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>

namespace tambrix {

// What xterm and kitty send in their default (legacy) keyboard mode, the mode a shell's program
// has unless it asks for more. libvterm 0.1.4 encodes Enter, Tab, Backspace and Esc with Shift or
// Ctrl, and Ctrl with a character that is not a letter, in the CSI u form, which a shell never
// asked for and types as text (Ctrl+Enter at a bash prompt gives ";5u"). These give those keys
// their legacy bytes; the cursor, editing and function keys keep libvterm's xterm forms.

// The modifiers libvterm may encode a key with: those its legacy form has. The others are left
// out, and Alt, where left out, is the ESC the caller puts in front (`alt_prefix`).
struct LegacyModifiers {
  VTermModifier kept;
  bool alt_prefix;
};
LegacyModifiers LegacyModifiersOf(VTermKey key, VTermModifier modifiers);

// Backspace: the terminal's erase character (BS or DEL, as its termios VERASE says; any other
// value counts as DEL), with Ctrl the other of the two. Alt puts ESC in front.
std::string LegacyBackspace(VTermModifier modifiers, std::uint8_t erase);

// A character typed with modifiers: with Ctrl, a letter and @ [ \ ] ^ _ and space are their
// control codes, and the digit row has xterm's (2 NUL, 3-7 ESC FS GS RS US, 8 DEL; / US, ? DEL);
// anything else, and Shift, leaves the character as it is. Alt puts ESC in front.
std::string LegacyCharacter(char32_t ch, VTermModifier modifiers);

}  // namespace tambrix
