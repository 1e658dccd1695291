#include "platform/terminal/shift_state.h"

#include "platform/keystroke.h"

namespace tambrix {

// One modifier's left and right key. The event of one of its keys sets that key; any other
// event reports whether the modifier is down at all: up clears both keys, down with neither
// known credits the left one (a PC has its Ctrl and Alt on the left, and the hot key does not
// tell the two Shift keys apart).
void ShiftState::Follow(Pair& pair, bool reported, Key event_key, Key left, Key right, bool down) {
  if (event_key == left) {
    pair.left = down;
  } else if (event_key == right) {
    pair.right = down;
  } else if (!reported) {
    pair = {};
  } else if (!pair.left && !pair.right) {
    pair.left = true;
  }
}

std::uint8_t ShiftState::Apply(const KeyEvent& event, std::uint8_t flags) {
  const bool is_key = event.kind == EventKind::kPress || event.kind == EventKind::kRepeat ||
                      event.kind == EventKind::kRelease;
  if (!is_key || !event.mods_complete) return flags;
  const bool down = event.kind != EventKind::kRelease;
  // AltGr is the PC's right Alt key.
  const Key key = event.key == Key::kAltGr ? Key::kRightAlt : event.key;
  Follow(shift_, event.mods & mod::kShift, key, Key::kLeftShift, Key::kRightShift, down);
  Follow(ctrl_, event.mods & mod::kCtrl, key, Key::kLeftCtrl, Key::kRightCtrl, down);
  Follow(alt_, event.mods & mod::kAlt, key, Key::kLeftAlt, Key::kRightAlt, down);

  std::uint8_t result = flags & (shift::kInsert | shift::kScrollLock);
  if (shift_.right) result |= shift::kRightShift;
  if (shift_.left) result |= shift::kLeftShift;
  if (ctrl_.left || ctrl_.right) result |= shift::kCtrl;
  if (alt_.left || alt_.right) result |= shift::kAlt;
  if (event.mods & mod::kCapsLock) result |= shift::kCapsLock;
  if (event.mods & mod::kNumLock) result |= shift::kNumLock;
  return result;
}

}  // namespace tambrix
