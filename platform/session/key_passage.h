#pragma once

#include "platform/session/shell_key_encoder.h"
#include "platform/terminal/key_event.h"
#include "platform/terminal/terminal_modes.h"

namespace tambrix {

// Gives the shell an event of the real terminal that Tambrix does not take for itself, while it
// sleeps. A key comes as the terminal sent it: its bytes are already what the shell's TERM
// describes, in the mode the shell's program set, and in the user's own settings (eight-bit
// Alt, the erase character, keys xterm's forms lack). Only bytes in a form that a keyboard mode
// of Tambrix's made are encoded again, in the form of the shell's TERM: every key where the
// terminal speaks the kitty protocol (`kitty_keyboard`), and elsewhere modifyOtherKeys' forms
// that arrive after the pop-up, before the terminal has left that mode. A mouse report passes as
// it came where the program asked for the SGR encoding the terminal is kept in; other reports,
// pastes and focus changes go through the encoder, which writes them in the form the program
// asked for or drops them. The hot-key chord is the shell's only where no copy is armed.
void PassKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event, KeyboardChange change);

}  // namespace tambrix
