#pragma once

#include "platform/session/shell_key_encoder.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// Types a key event of the real terminal into the shell: presses and repeats of keys and
// characters with their Shift, Alt and Ctrl, and pastes. Releases, lone modifier keys and the
// terminal's reports mean nothing to the shell and send nothing.
void SendKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event);

}  // namespace tambrix
