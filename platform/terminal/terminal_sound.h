#pragma once

namespace tambrix {

// The PC's speaker on the real terminal: the terminal's bell, or on a Linux console real tones.
class TerminalSound {
 public:
  // `fd` is the terminal: tones are asked of it once it is known to be a Linux console.
  explicit TerminalSound(int fd) : fd_(fd) {}
  void set_linux_console(bool linux_console) { linux_console_ = linux_console; }

  // The standard beep, without waiting for it: a real tone on a Linux console, else the bell.
  // False when the bell is to ring.
  bool Beep() const;
  // Starts a tone of `hertz` on a Linux console; false where none sounds (another terminal, a
  // silent pitch), and the caller rings the bell for a long enough tone instead.
  bool StartTone(int hertz) const;
  void StopTone() const;

 private:
  int fd_;
  bool linux_console_ = false;
};

}  // namespace tambrix
