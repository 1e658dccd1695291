#include "platform/session/held_hot_key.h"

#include "platform/keystroke.h"

namespace tambrix {
namespace {

// The flags of keys held down; the lock states may change meanwhile without harm.
constexpr std::uint8_t kModifierKeys = shift::kRightShift | shift::kLeftShift | shift::kCtrl | shift::kAlt;

}  // namespace

bool HeldHotKey::ShiftChanged(std::uint8_t flags, bool hot_key_held) {
  const std::uint8_t down = flags & kModifierKeys;
  switch (state_) {
    case State::kIdle:
      if (hot_key_held) {
        state_ = State::kHeld;
        held_flags_ = flags;
      }
      return false;
    case State::kHeld:
      // Another modifier joining or leaving (Shift, in whatever order) keeps it held; it fires
      // as it stops being held, and what is still down then counts for nothing.
      if (hot_key_held) {
        held_flags_ = flags;
        return false;
      }
      state_ = down == 0 ? State::kIdle : State::kCancelled;
      return true;
    case State::kCancelled:
      if (down == 0) state_ = State::kIdle;
      return false;
  }
  return false;
}

void HeldHotKey::OtherKeyPressed() {
  if (state_ == State::kHeld) state_ = State::kCancelled;
}

void HeldHotKey::Reset(std::uint8_t flags) {
  state_ = (flags & kModifierKeys) == 0 ? State::kIdle : State::kCancelled;
}

}  // namespace tambrix
