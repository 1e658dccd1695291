#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_modes.h"

namespace tambrix {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The user's real terminal: raw mode and our modes while we own it, and everything put back however the process ends. Signals and crashes restore it too, so
// that a killed or crashed Tambrix never leaves the terminal unusable.
class Tty {
 public:
  // The terminal on these descriptors, or nothing when input is not a terminal.
  static std::optional<Tty> Open(int in_fd, int out_fd);
  Tty(Tty&& other) noexcept;
  Tty& operator=(Tty&&) = delete;
  ~Tty();

  int in() const { return in_; }
  int out() const { return out_; }

  // Raw input and the terminal modes; Leave puts the terminal as it was.
  void Enter();
  void Leave();
  bool entered() const { return entered_; }

  TerminalSize Size() const;
  // The terminal's erase character (what its Backspace key sends).
  unsigned char EraseChar() const { return saved_.c_cc[VERASE]; }
  const termios& saved_modes() const { return saved_; }
  const TerminalModes& modes() const { return modes_; }
  // Learns from the terminal's answer to our questions, switches on what it turned out to speak,
  // and keeps the way out in step.
  void TakeAnswer(const KeyEvent& answer);

  // Switches the terminal to its alternate screen or back, and sets the mouse reporting a program
  // asked for, keeping the way out in step.
  void SwitchScreen(bool alternate);
  void SetMouse(int mode);

  // Writes all of bytes, waiting while the terminal is slow; false when it has gone.
  bool Write(std::string_view bytes) const;

 private:
  Tty(int in_fd, int out_fd, const termios& saved) : in_(in_fd), out_(out_fd), saved_(saved) {}

  int in_ = -1;
  int out_ = -1;
  termios saved_{};
  TerminalModes modes_;
  bool entered_ = false;
};

}  // namespace tambrix
