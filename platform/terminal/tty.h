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

// The user's real terminal: raw mode and our modes while we own it, and everything put back however the
// process ends. Signals and crashes restore it too, so that a killed or crashed Tambrix never leaves the
// terminal unusable.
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
  // The cursor position the terminal last reported, taken once.
  std::optional<CursorPosition> TakeCursorReport() { return modes_.TakeCursorReport(); }

  // Switches the terminal to its alternate screen or back, keeping the way out in step.
  void SwitchScreen(bool alternate);
  // Switches the pop-up's keyboard on or off (TerminalModes::PopUpKeyboard).
  void SetPopUpKeyboard(bool up);
  // The shell's output switched the terminal's screen; the way out is kept in step.
  void NoteAlternateScreen(bool alternate);

  // Writes bytes, or as many as the terminal takes now, the rest queued behind anything queued
  // before, so that a slow terminal never holds up the reading of the shell's output; false
  // when the terminal has gone.
  bool Write(std::string_view bytes);
  // Bytes waiting for the terminal to take them.
  std::size_t queued() const { return queued_.size() - queued_from_; }
  // Writes what of the queue the terminal takes now (when it can take more: POLLOUT on out()).
  void Flush();
  // Waits until the terminal has taken the whole queue, or has gone.
  void Drain();

 private:
  Tty(int in_fd, int out_fd, const termios& saved);
  std::size_t WriteNow(std::string_view bytes);

  int in_ = -1;
  int out_ = -1;
  // A descriptor of our own for the terminal, whose writes never wait (the shell we were started
  // from shares out_, and must not find it non-blocking); out_ itself where none could be had.
  int out_own_ = -1;
  std::string queued_;
  std::size_t queued_from_ = 0;
  bool gone_ = false;
  termios saved_{};
  TerminalModes modes_;
  bool entered_ = false;
};

}  // namespace tambrix
