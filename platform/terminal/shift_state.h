#pragma once

#include <cstdint>

#include "platform/terminal/key_event.h"

namespace tambrix {

// Keeps the BIOS shift-flag byte in step with what the terminal reports of the modifier keys.
// Only events that carry the whole modifier state (KeyEvent::mods_complete) count: a legacy
// sequence tells that Ctrl was down for one key but never when it came up, so from it the flags
// would stick. Terminals disagree on whether a modifier key's own event reports that modifier
// before or after the change, so for those the key's press or release decides its own bit.
class ShiftState {
 public:
  // The flag byte after `event`, from the byte before it. Insert and Scroll Lock, which no
  // terminal reports, are kept as they are.
  std::uint8_t Apply(const KeyEvent& event, std::uint8_t flags);

 private:
  struct Pair {
    bool left = false;
    bool right = false;
  };
  static void Follow(Pair& pair, bool reported, Key event_key, Key left, Key right, bool down);

  Pair shift_;
  Pair ctrl_;
  Pair alt_;
};

}  // namespace tambrix
