#include "platform/session/shell_key_encoder.h"

#include "platform/session/legacy_keys.h"

namespace tambrix {
namespace {

// libvterm 0.1.4's mouse buttons: 1-3 pressed and released, the wheel's 4 and 5 pressed only (a
// terminal sends no release for them). It has no form for the wheel's sideways buttons or the
// extra buttons.
constexpr int kLastButton = 3;
constexpr int kLastWheelButton = 5;

}  // namespace

void ShellKeyEncoder::SendUnichar(char32_t ch, VTermModifier modifiers) {
  screen_.QueueForShell(LegacyCharacter(ch, modifiers));
}

void ShellKeyEncoder::SendKey(VTermKey key, VTermModifier modifiers) {
  if (key == VTERM_KEY_BACKSPACE) {
    screen_.QueueForShell(LegacyBackspace(modifiers, erase_));
    return;
  }
  const LegacyModifiers legacy = LegacyModifiersOf(key, modifiers);
  if (legacy.alt_prefix) screen_.QueueForShell("\x1b");
  vterm_keyboard_key(screen_.vterm(), key, legacy.kept);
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

void ShellKeyEncoder::SendMouse(const MouseReport& report, VTermModifier modifiers) {
  // libvterm encodes a button whatever the mode; only motion it sends as the mode asks.
  if (screen_.requests().mouse == VTERM_PROP_MOUSE_NONE) return;
  VTerm* vterm = screen_.vterm();
  vterm_mouse_move(vterm, report.row, report.column, modifiers);
  if (report.action == MouseAction::kMotion) return;
  const bool pressed = report.action == MouseAction::kPress;
  if (report.button == 0 && !pressed) {
    // The older report form does not say which button went up; libvterm reports the release of
    // those it holds down.
    for (int button = 1; button <= kLastButton; ++button) vterm_mouse_button(vterm, button, false, modifiers);
  } else if (report.button >= 1 &&
             (report.button <= kLastButton || (pressed && report.button <= kLastWheelButton))) {
    vterm_mouse_button(vterm, report.button, pressed, modifiers);
  }
}

void ShellKeyEncoder::SendFocus(bool focused) {
  VTermState* state = vterm_obtain_state(screen_.vterm());
  if (focused) {
    vterm_state_focus_in(state);
  } else {
    vterm_state_focus_out(state);
  }
}

}  // namespace tambrix
