#include "platform/session/key_to_shell.h"

namespace tambrix {
namespace {

VTermKey VTermKeyOf(Key key) {
  switch (key) {
    case Key::kEnter: return VTERM_KEY_ENTER;
    case Key::kTab: return VTERM_KEY_TAB;
    case Key::kBackspace: return VTERM_KEY_BACKSPACE;
    case Key::kEscape: return VTERM_KEY_ESCAPE;
    case Key::kUp: return VTERM_KEY_UP;
    case Key::kDown: return VTERM_KEY_DOWN;
    case Key::kLeft: return VTERM_KEY_LEFT;
    case Key::kRight: return VTERM_KEY_RIGHT;
    case Key::kHome: return VTERM_KEY_HOME;
    case Key::kEnd: return VTERM_KEY_END;
    case Key::kPageUp: return VTERM_KEY_PAGEUP;
    case Key::kPageDown: return VTERM_KEY_PAGEDOWN;
    case Key::kInsert: return VTERM_KEY_INS;
    case Key::kDelete: return VTERM_KEY_DEL;
    case Key::kKpDecimal: return VTERM_KEY_KP_PERIOD;
    case Key::kKpDivide: return VTERM_KEY_KP_DIVIDE;
    case Key::kKpMultiply: return VTERM_KEY_KP_MULT;
    case Key::kKpMinus: return VTERM_KEY_KP_MINUS;
    case Key::kKpPlus: return VTERM_KEY_KP_PLUS;
    case Key::kKpEnter: return VTERM_KEY_KP_ENTER;
    case Key::kKpEqual: return VTERM_KEY_KP_EQUAL;
    case Key::kKpComma: return VTERM_KEY_KP_COMMA;
    default: break;
  }
  if (key >= Key::kF1 && key <= Key::kF12) {
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + static_cast<int>(key) - static_cast<int>(Key::kF1)));
  }
  if (key >= Key::kKp0 && key <= Key::kKp9) {
    return static_cast<VTermKey>(VTERM_KEY_KP_0 + static_cast<int>(key) - static_cast<int>(Key::kKp0));
  }
  return VTERM_KEY_NONE;  // the keypad's middle key, modifier and lock keys
}

// With Ctrl, a letter of another script is typed as the letter of the US layout's key where the
// terminal says which key that is (kitty), so that Ctrl+C interrupts whatever the layout.
char32_t CharacterOf(const KeyEvent& event) {
  const bool latin_base = (event.base >= U'a' && event.base <= U'z');
  if ((event.mods & mod::kCtrl) != 0 && event.ch > 0x7F && latin_base) return event.base;
  return event.ch;
}

}  // namespace

void SendKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event) {
  const auto modifiers = static_cast<VTermModifier>(event.mods & VTERM_ALL_MODS_MASK);
  switch (event.kind) {
    case EventKind::kPress:
    case EventKind::kRepeat:
      if (event.key == Key::kChar) {
        encoder.SendUnichar(CharacterOf(event), modifiers);
      } else if (const VTermKey key = VTermKeyOf(event.key); key != VTERM_KEY_NONE) {
        encoder.SendKey(key, modifiers);
      }
      break;
    case EventKind::kPasteStart: encoder.StartPaste(); break;
    case EventKind::kPaste: encoder.SendPasted(event.text); break;
    case EventKind::kPasteEnd: encoder.EndPaste(); break;
    case EventKind::kMouse: encoder.SendMouse(event.mouse, modifiers); break;
    case EventKind::kFocusIn: encoder.SendFocus(true); break;
    case EventKind::kFocusOut: encoder.SendFocus(false); break;
    default: break;
  }
}

}  // namespace tambrix
