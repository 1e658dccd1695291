/*
 * Gives googletest PrintTo overloads beside the types in namespace tambrix, so a failed
 * expectation on a key event or keystroke prints its fields rather than raw bytes.
 */
#pragma once

#include <cstdio>
#include <ostream>

#include "platform/keystroke.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// Readable failure messages for key events and keystrokes.
inline void PrintTo(const KeyEvent& e, std::ostream* os) {
  // snprintf stops at sizeof buf, so an overlong line is cut short rather than written past the
  // buffer.
  char buf[160];
  std::snprintf(buf, sizeof buf, "{kind %d key %d ch U+%04X base U+%04X mods %02X%s value %d",
                static_cast<int>(e.kind), static_cast<int>(e.key), static_cast<unsigned>(e.ch),
                static_cast<unsigned>(e.base), e.mods, e.mods_complete ? " complete" : "", e.value);
  *os << buf;
  if (e.kind == EventKind::kMouse) {
    std::snprintf(buf, sizeof buf, " mouse action %d button %d at %d,%d", static_cast<int>(e.mouse.action),
                  e.mouse.button, e.mouse.column, e.mouse.row);
    *os << buf;
  }
  if (!e.text.empty()) {
    *os << " text \"";
    for (unsigned char c : e.text) {
      // Printable ASCII goes out as it is; any other byte, such as the 0xC3 that starts a UTF-8 é,
      // prints as \xC3.
      if (c >= 0x20 && c < 0x7F) {
        *os << c;
      } else {
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        *os << buf;
      }
    }
    *os << '"';
  }
  *os << '}';
}

inline void PrintTo(const Keystroke& k, std::ostream* os) {
  *os << '{' << static_cast<int>(k.ch) << ", " << static_cast<int>(k.scan) << '}';
}

}  // namespace tambrix
