#pragma once

#include "platform/keystroke.h"
#include "platform/session/shell_key_encoder.h"

namespace tambrix {

// Types a keystroke of the PC's keyboard buffer into the shell, as the interrupted program reads
// it while Tambrix sleeps: the keystrokes handed back, and any the pop-up left unread. Extended
// keys go through the shell's key encoding (so Home takes the form of its TERM and cursor-key
// mode). A character that no key made (scan code 0: the text of a handed-back entry) is the code
// page 437 glyph the editor showed for it, control-range codes included, so text that came from
// outside never acts as a control key in the shell. A control character that a key made (Enter,
// Ctrl+C, Esc left unread by the pop-up) is that control byte. Keystrokes with no terminal form
// are dropped.
void TypeBiosKeystroke(ShellKeyEncoder& encoder, Keystroke key);

}  // namespace tambrix
