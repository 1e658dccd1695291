#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/key_event.h"

namespace tambrix {

// Every mode Tambrix switches on in the user's terminal, how each is undone, and what the
// terminal's answers to our questions told us. Start and Stop are a pair: whatever Start (and
// the answers since) switched on, Stop switches off, in the reverse order, and the relay after an
// unload gets the same terminal without the alternate screen (ForPlainShell). Terminals ignore
// the modes and questions they do not know.
class TerminalModes {
 public:
  // The alternate screen, cleared; the keyboard modes; then the questions, the device attributes
  // request last: every terminal answers it, so its answer says all the others are in.
  std::string Start() const;
  // Everything Start switched on put back, the main screen last.
  std::string Stop() const;
  // Plain colours, the terminal's own cursor, the keyboard without our protocols, the screen as
  // it stands: the terminal a shell expects when it is joined straight to it.
  std::string ForPlainShell() const;

  // Learns from an answer of the terminal (a report the key decoder passed on); true when it
  // changed what we know.
  bool TakeAnswer(const KeyEvent& answer);

  // The terminal holds a frame back until it is complete (CSI ? 2026 h / l).
  bool synchronized_output() const { return synchronized_output_; }

 private:
  bool synchronized_output_ = false;
};

}  // namespace tambrix
