#pragma once

#include <string>

#include "platform/terminal/key_event.h"

namespace tambrix {

// A key event as the trace shows it: its kind, the key (by number in Key's order) or, for a
// character with Ctrl, Alt or a super key, its code point, and the modifier bits. Plain text
// shows as "text" without the character, and a paste as its length: a trace may go into a bug
// report, and what the user typed is theirs.
std::string KeyEventText(const KeyEvent& event);

}  // namespace tambrix
