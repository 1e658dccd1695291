#pragma once

#include <vterm.h>

#include <string_view>

#include "platform/session/shell_screen.h"

namespace tambrix {

// The shell's key encoder: keys and pasted text encoded as the shell's terminal would send them.
// libvterm encodes them from the modes the shell has set on its screen (cursor-key and keypad
// modes, bracketed paste), and the bytes join the screen's answers in the queue for the PTY.
class ShellKeyEncoder {
 public:
  explicit ShellKeyEncoder(ShellScreen& screen) : screen_(screen) {}

  void SendUnichar(char32_t ch, VTermModifier modifiers);
  void SendKey(VTermKey key, VTermModifier modifiers);
  // Pasted text, bracketed when the shell has asked for that.
  void StartPaste();
  void SendPasted(std::string_view text);
  void EndPaste();

 private:
  ShellScreen& screen_;
};

}  // namespace tambrix
