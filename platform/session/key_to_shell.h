#pragma once

#include "platform/session/shell_key_encoder.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// Types an event of the real terminal into the shell: presses and repeats of keys and characters
// with their Shift, Alt and Ctrl, pastes, and mouse and focus reports, as the bare terminal would
// send them for the modes the shell's program asked for. Releases, lone modifier keys and the
// terminal's answers mean nothing to the shell and send nothing.
void SendKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event);

}  // namespace tambrix
