#pragma once

#include <cstdint>
#include <optional>

#include "platform/session/scrollback.h"
#include "platform/terminal/key_event.h"
#include "platform/terminal/renderer.h"

namespace tambrix {

// How far a key moves the history view over a screen of `rows` rows (negative is back in time):
// Shift+PgUp opens it and pages back, a page less a line; once it is `open`, Shift+PgDn pages
// forward and Up and Down move a line. Nothing for any other key, which is the shell's: Shift+Up
// and Shift+Down always are.
std::optional<int> HistoryStep(const KeyEvent& event, int rows, bool open);

// True for what reaches the shell as input, and so returns the terminal to the live screen;
// modifier keys pressed on their own, releases and mouse motion do not.
bool LeavesHistory(const KeyEvent& event);

// The shell's scrollback on the real terminal while Tambrix sleeps: the lines in view, the oldest
// kept lines above the live screen's rows, and where the view stands in the top-right corner.
// The view keeps to the lines it shows while new ones scroll away below it (until they leave the
// scrollback).
class HistoryView {
 public:
  // Moves the view by `lines` (negative: back); reaching the live screen ends the view.
  void Move(const Scrollback& scrollback, int lines);
  void Leave() { top_.reset(); }
  bool Active() const { return top_.has_value(); }

  // The picture to show over the live screen `live`: the lines in view, no cursor.
  void Paint(const Scrollback& scrollback, const CellGrid& live, Picture& picture);

 private:
  // The line at the top of the view, numbered over every line that ever scrolled away, the live
  // screen's rows coming after the last of them.
  std::optional<std::uint64_t> top_;
};

}  // namespace tambrix
