#pragma once

#include <optional>

#include "platform/keystroke.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// The keystroke a PC's enhanced keyboard BIOS stores for a key press (or repeat): character and
// scan code, with Alt taking precedence over Ctrl and Ctrl over Shift as in the BIOS. Characters
// come in code page 437; scan codes are those of the US layout, taken from the key's US-layout
// twin where the terminal names it, else from the character. The grey cursor keys give character
// 0 rather than E0h. Nothing for releases, for keys and combinations the BIOS stores nothing for,
// and for characters code page 437 lacks.
std::optional<Keystroke> BiosKeystroke(const KeyEvent& event);

}  // namespace tambrix
