#pragma once

#include "platform/keystroke.h"
#include "platform/session/shell_keyboard.h"

namespace tambrix {

// Types a keystroke of the PC's keyboard buffer into the shell, as the interrupted program reads
// it while Tambrix sleeps: the keystrokes handed back, and any the pop-up left unread. Extended
// keys go through the shell's key encoding (so Home follows its cursor-key mode); a character
// 1-31 is that control byte, as a DOS program takes it; any other character is its code page
// 437 glyph. Keystrokes with no terminal form are dropped.
void TypeKeystroke(ShellKeyboard& keyboard, Keystroke key);

}  // namespace tambrix
