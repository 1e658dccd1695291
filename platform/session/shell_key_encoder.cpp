#include "platform/session/shell_key_encoder.h"

namespace tambrix {

void ShellKeyEncoder::SendUnichar(char32_t ch, VTermModifier modifiers) {
  vterm_keyboard_unichar(screen_.vterm(), ch, modifiers);
}

void ShellKeyEncoder::SendKey(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(screen_.vterm(), key, modifiers);
}

void ShellKeyEncoder::StartPaste() { vterm_keyboard_start_paste(screen_.vterm()); }

void ShellKeyEncoder::SendPasted(std::string_view text) {
  // The end marker inside the text would end the paste early and let the rest run as typed
  // commands, so it is dropped from the text.
  static constexpr std::string_view kEndMarker = "\x1b[201~";
  for (std::size_t at; (at = text.find(kEndMarker)) != std::string_view::npos;) {
    screen_.QueueForShell(text.substr(0, at));
    text.remove_prefix(at + kEndMarker.size());
  }
  screen_.QueueForShell(text);
}

void ShellKeyEncoder::EndPaste() { vterm_keyboard_end_paste(screen_.vterm()); }

}  // namespace tambrix
