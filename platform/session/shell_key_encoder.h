#pragma once

#include <vterm.h>

#include <cstdint>
#include <string_view>

#include "platform/session/shell_screen.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// The shell's key encoder: keys, pasted text, mouse and focus reports encoded as the shell's
// terminal would send them. libvterm encodes them from the modes the shell's program has set on
// its screen (cursor-key and keypad modes, new-line mode, bracketed paste, mouse reporting and its
// encoding, focus reporting), with the legacy forms of the keys it would give CSI u forms, and the
// bytes join the screen's answers in the queue for the PTY.
class ShellKeyEncoder {
 public:
  static constexpr std::uint8_t kDefaultErase = 0x7F;  // the kernel's: DEL

  // `erase` is the erase character of the shell's terminal (termios VERASE): the Backspace key's.
  explicit ShellKeyEncoder(ShellScreen& screen, std::uint8_t erase = kDefaultErase)
      : screen_(screen), erase_(erase) {}

  void SendUnichar(char32_t ch, VTermModifier modifiers);
  void SendKey(VTermKey key, VTermModifier modifiers);
  // Pasted text, bracketed when the shell has asked for that.
  void StartPaste();
  void SendPasted(std::string_view text);
  void EndPaste();
  // Sent only while the shell's program has asked for mouse reporting, in the encoding it asked
  // for; motion only as far as its mode asks (with a button held, or any).
  void SendMouse(const MouseReport& report, VTermModifier modifiers);
  // Sent only where the shell's program has asked for focus reports.
  void SendFocus(bool focused);

 private:
  ShellScreen& screen_;
  std::uint8_t erase_;
};

}  // namespace tambrix
