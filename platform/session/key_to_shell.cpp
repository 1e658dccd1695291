#include "platform/session/key_to_shell.h"

namespace tambrix {
namespace {

// With Ctrl, a letter of another script is typed as the letter of the US layout's key where the
// terminal says which key that is (kitty), so that Ctrl+C interrupts whatever the layout.
char32_t CharacterOf(const KeyEvent& event) {
  const bool latin_base = (event.base >= U'a' && event.base <= U'z');
  if ((event.mods & mod::kCtrl) != 0 && event.ch > 0x7F && latin_base) return event.base;
  return event.ch;
}

}  // namespace

void SendKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event) {
  switch (event.kind) {
    case EventKind::kPress:
    case EventKind::kRepeat:
      if (event.key == Key::kChar) {
        encoder.SendCharacter(CharacterOf(event), event.mods);
      } else {
        encoder.SendKey(event.key, event.mods);
      }
      break;
    case EventKind::kPasteStart: encoder.StartPaste(); break;
    case EventKind::kPaste: encoder.SendPasted(event.text); break;
    case EventKind::kPasteEnd: encoder.EndPaste(); break;
    case EventKind::kMouse: encoder.SendMouse(event.mouse, event.mods); break;
    case EventKind::kFocusIn: encoder.SendFocus(true); break;
    case EventKind::kFocusOut: encoder.SendFocus(false); break;
    default: break;
  }
}

}  // namespace tambrix
