#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/session/key_forms.h"
#include "platform/session/shell_modes.h"
#include "platform/terminal/key_event.h"

namespace tambrix {

// The shell's key encoder: keys, pasted text, mouse and focus reports as the shell's terminal sends
// them, for the modes its program has set (cursor-key and keypad modes, new-line mode, bracketed
// paste, mouse reporting and its encoding, focus reporting), appended to the queue for the shell's
// PTY. Modifiers are `mod::` bits; only Shift, Alt and Ctrl count.
class ShellKeyEncoder {
 public:
  static constexpr std::uint8_t kDefaultErase = 0x7F;  // the kernel's: DEL

  // `forms` are the key forms of the shell's TERM; `erase` is the erase character of the shell's
  // terminal (termios VERASE): the Backspace key's.
  ShellKeyEncoder(const ShellModes& modes, const KeyForms& forms, std::string& queue,
                  std::uint8_t erase = kDefaultErase)
      : modes_(modes), forms_(forms), queue_(queue), erase_(erase) {}

  // A character as a bare terminal sends it in its default keyboard mode: with Ctrl a letter and
  // @ [ \ ] ^ _ and space are their control codes, and the digit row has xterm's (2 NUL, 3-7 ESC
  // FS GS RS US, 8 DEL; / US, ? DEL); any other character, and Shift, leave it as it is. Alt puts
  // ESC in front.
  void SendCharacter(char32_t ch, std::uint8_t mods);
  // A key other than a character. Keys without a form of their own (lone modifiers, locks, the
  // keypad's middle key) send nothing.
  void SendKey(Key key, std::uint8_t mods);
  // Pasted text, bracketed when the shell has asked for that.
  void StartPaste();
  void SendPasted(std::string_view text);
  void EndPaste();
  // Sent only while the shell's program has asked for mouse reporting, in the encoding it asked
  // for; motion only as far as its mode asks (with a button held, or any).
  void SendMouse(const MouseReport& report, std::uint8_t mods);
  // Sent only where the shell's program has asked for focus reports.
  void SendFocus(bool focused);
  // Bytes of the real terminal that are already in the form the shell's terminal sends.
  void SendAsSent(std::string_view bytes) { queue_ += bytes; }

  const ShellModes& modes() const { return modes_; }

 private:
  void SendFormKey(Key key, std::uint8_t mods);
  // Enter, Tab or Esc in the modifyOtherKeys form of a terminal that sends it unasked; false
  // where the key keeps its legacy form.
  bool SendModifiedOtherKey(Key key, std::uint8_t mods);
  void ReleaseHeldButtons(int modifiers, const MouseReport& report);
  void SendMouseReport(int code, const MouseReport& report, bool released);

  const ShellModes& modes_;
  const KeyForms& forms_;
  std::string& queue_;
  std::uint8_t erase_;
  // The mouse buttons held down (bit n: button n), for a release in the older report form, which
  // does not say which button went up.
  std::uint16_t buttons_held_ = 0;
};

}  // namespace tambrix
