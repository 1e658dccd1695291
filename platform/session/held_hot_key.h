#pragma once

#include <cstdint>

namespace tambrix {

// A hot key of modifier keys alone, on a terminal that reports them (the kitty protocol, the
// Linux console). It fires when it stops being held with no other key pressed while it was, not
// when its keys go down: a chord of them with another key (Ctrl+Alt+Left, readline's and Emacs's
// C-M- keys) then reaches the program whole, its key cancelling the wake; waking on the press
// would leave no such chord usable. Only a key that is not a modifier cancels: Shift pressed or
// released along with it, in any order, leaves it the hot key.
class HeldHotKey {
 public:
  // The shift flags are now `flags`; `hot_key_held` says whether they make the hot key held (the
  // resident's rule). True when the hot key fires now: `held_flags` then holds the flags it was
  // held with.
  bool ShiftChanged(std::uint8_t flags, bool hot_key_held);
  // A key other than a modifier went down: the held modifiers are a chord, not the hot key.
  void OtherKeyPressed();
  // Starts over, as after a pop-up: modifiers still down from then count for nothing.
  void Reset(std::uint8_t flags);

  std::uint8_t held_flags() const { return held_flags_; }

 private:
  enum class State : std::uint8_t {
    kIdle,       // waiting for the hot key to be held
    kHeld,       // held, nothing else pressed so far
    kCancelled,  // a chord or a leftover: nothing until every modifier is up
  };
  State state_ = State::kIdle;
  std::uint8_t held_flags_ = 0;
};

}  // namespace tambrix
