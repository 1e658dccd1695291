#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/keystroke.h"
#include "platform/terminal/key_event.h"
#include "platform/terminal/paste_keys.h"
#include "platform/terminal/shift_state.h"

namespace tambrix {

class Pc;

// The PC's keyboard as the real terminal's keys work it: the shift-flag byte follows the modifier
// keys, and keys for the awake program wait here, in order, until the BIOS keyboard buffer (15
// keystrokes) has room, so that a paste or a burst of typing is not cut.
class PcKeyboard {
 public:
  // Past this many waiting keystrokes the rest are dropped with the beep, as a full keyboard
  // buffer does.
  static constexpr std::size_t kQueueSize = 4096;

  // The shift flags after a key event, set in the PC; true when they changed.
  bool FollowShift(Pc& pc, const KeyEvent& event);
  // The same for the Linux console's shift state (Insert is the PC's own).
  bool FollowConsoleShift(Pc& pc, std::uint8_t flags);

  // A key event for the awake program: its shift flags, and its keystroke (or the pasted text as
  // keystrokes), fed in as the keyboard buffer has room.
  void Take(Pc& pc, const KeyEvent& event);
  // Feeds waiting keystrokes into the BIOS buffer as far as it has room; true when any went in.
  bool FeedWaiting(Pc& pc);
  // Keystrokes not yet fed in were for the program that was awake; they are dropped.
  void DropWaiting() { waiting_.clear(); }
  // Keystrokes were dropped since the last call: the beep is due.
  bool TakeOverflow();

 private:
  void Queue(Keystroke key);

  ShiftState shift_state_;
  PasteKeys paste_keys_;
  std::deque<Keystroke> waiting_;
  bool overflowed_ = false;
};

}  // namespace tambrix
