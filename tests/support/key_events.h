#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/key_event.h"

namespace tambrix {

// Key events as the key decoder makes them.
inline KeyEvent KeyPress(Key key, std::uint8_t mods = 0, EventKind kind = EventKind::kPress) {
  KeyEvent event;
  event.kind = kind;
  event.key = key;
  event.mods = mods;
  return event;
}

inline KeyEvent CharPress(char32_t ch, std::uint8_t mods = 0, char32_t base = 0,
                          EventKind kind = EventKind::kPress) {
  KeyEvent event = KeyPress(Key::kChar, mods, kind);
  event.ch = ch;
  event.base = base;
  return event;
}

inline KeyEvent MouseInput(MouseAction action, std::uint8_t button, int column, int row,
                           std::uint8_t mods = 0) {
  KeyEvent event;
  event.kind = EventKind::kMouse;
  event.mods = mods;
  event.mouse = {action, button, column, row};
  return event;
}

// A paste, a focus report, or an answer of the terminal.
inline KeyEvent TerminalEvent(EventKind kind, std::string text = {}, int value = 0) {
  KeyEvent event;
  event.kind = kind;
  event.text = std::move(text);
  event.value = value;
  return event;
}

}  // namespace tambrix
