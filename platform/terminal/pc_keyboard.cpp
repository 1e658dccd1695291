/*
 * Connects terminal key events to the emulated PC's keyboard. Take brings the PC's shift flags up
 * to date, turns a press or repeat into a keystroke and a paste into keystrokes, and queues them
 * in waiting_. It then calls FeedWaiting, which moves keystrokes into the BIOS buffer until it
 * refuses one. Whatever is left waits for a later FeedWaiting. A drop past kQueueSize sets
 * overflowed_, which stays set until TakeOverflow reads it.
 */
#include "platform/terminal/pc_keyboard.h"

#include <optional>
#include <utility>

#include "platform/pc.h"
#include "platform/terminal/bios_keys.h"

namespace tambrix {

bool PcKeyboard::FollowShift(Pc& pc, const KeyEvent& event) {
  const std::uint8_t before = pc.ShiftFlags();
  const std::uint8_t after = shift_state_.Apply(event, before);
  // Unchanged flags are not written back, and the call reports false.
  if (after == before) return false;
  pc.SetShiftFlags(after);
  return true;
}

bool PcKeyboard::FollowConsoleShift(Pc& pc, std::uint8_t flags) {
  const std::uint8_t before = pc.ShiftFlags();
  // Every bit comes from the console except Insert, which is kept from the PC: console Ctrl over a
  // PC with Insert on gives Ctrl plus Insert.
  const auto after = static_cast<std::uint8_t>((flags & ~shift::kInsert) | (before & shift::kInsert));
  if (after == before) return false;
  pc.SetShiftFlags(after);
  return true;
}

void PcKeyboard::Take(Pc& pc, const KeyEvent& event) {
  // Shift flags follow every event kind, releases included, before the switch decides whether a
  // keystroke comes of it.
  FollowShift(pc, event);
  switch (event.kind) {
    case EventKind::kPress:
    case EventKind::kRepeat:
      if (const std::optional<Keystroke> key = BiosKeystroke(event)) Queue(*key);
      break;
    case EventKind::kPaste:
      for (Keystroke key : paste_keys_.Feed(event.text)) Queue(key);
      break;
    // Releases; the hot-key chord, which is not served while the program is awake; mouse and
    // focus reports, which are the shell's alone.
    default: break;
  }
  FeedWaiting(pc);
}

bool PcKeyboard::FeedWaiting(Pc& pc) {
  bool fed = false;
  // Stops at the first keystroke the PC refuses, so keystrokes are never reordered.
  while (!waiting_.empty() && pc.PressKey(waiting_.front())) {
    waiting_.pop_front();
    fed = true;
  }
  return fed;
}

// Reading clears the flag, so each run of drops is reported once.
bool PcKeyboard::TakeOverflow() { return std::exchange(overflowed_, false); }

void PcKeyboard::Queue(Keystroke key) {
  // When full, the newest keystrokes are dropped and those already waiting are kept.
  if (waiting_.size() < kQueueSize) {
    waiting_.push_back(key);
  } else {
    overflowed_ = true;
  }
}

}  // namespace tambrix
