#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/session/key_forms.h"
#include "platform/session/pty.h"
#include "platform/session/shadow_screen.h"
#include "platform/session/shell_key_encoder.h"

namespace tambrix {

// The user's shell as the PC's interrupted program: its PTY, its output on its own screen of the
// PTY's size, and its keys in the forms of its TERM.
class ShellSession {
 public:
  explicit ShellSession(const PtyOptions& options);
  // The key encoder holds on to the modes, forms and queue beside it.
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  ShadowScreen& screen() { return screen_; }
  ShellKeyEncoder& key_encoder() { return key_encoder_; }
  Pty& pty() { return pty_; }
  const Pty& pty() const { return pty_; }

  struct ReadResult {
    std::size_t bytes = 0;  // how much output was put on the screen
    bool closed = false;    // the shell's side of the PTY has gone
  };
  // Puts what the shell has written, up to about budget bytes, on the screen, and sends the
  // answers its queries asked for. The budget lets the caller keep drawing under a flood.
  ReadResult ReadShell(std::size_t budget = 64 * 1024);

  // Sends the keys typed and the answers queued on the screen, as far as the PTY takes them now;
  // true when nothing is left waiting.
  bool SendInput();
  bool InputWaiting() const { return !unsent_.empty(); }

  // The terminal's new size, for the PTY (the shell is told) and the screen.
  void Resize(int rows, int columns);

 private:
  ShadowScreen screen_;
  KeyForms key_forms_;
  std::string unsent_;  // the key encoder's queue, and the screen's answers after it
  ShellKeyEncoder key_encoder_;
  Pty pty_;
  static constexpr std::size_t kPieceBytes = 64 * 1024;
  std::vector<char> piece_ = std::vector<char>(kPieceBytes);
};

}  // namespace tambrix
