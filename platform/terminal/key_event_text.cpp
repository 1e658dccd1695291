#include "platform/terminal/key_event_text.h"

#include <cstdio>

namespace tambrix {
namespace {

const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::kPress: return "press";
    case EventKind::kRepeat: return "repeat";
    case EventKind::kRelease: return "release";
    case EventKind::kHotKeyChord: return "hot-key chord";
    case EventKind::kPasteStart: return "paste start";
    case EventKind::kPaste: return "paste";
    case EventKind::kPasteEnd: return "paste end";
    case EventKind::kKeyboardFlags: return "keyboard flags";
    case EventKind::kReport: return "report";
    case EventKind::kMouse: return "mouse";
    case EventKind::kFocusIn: return "focus in";
    case EventKind::kFocusOut: return "focus out";
  }
  return "?";
}

}  // namespace

std::string KeyEventText(const KeyEvent& event) {
  std::string text = KindName(event.kind);
  if (event.kind == EventKind::kPaste) return text + " of " + std::to_string(event.text.size()) + " bytes";
  if (event.kind != EventKind::kPress && event.kind != EventKind::kRepeat &&
      event.kind != EventKind::kRelease) {
    return text;
  }
  char detail[48];
  constexpr std::uint8_t kShortcutMods = mod::kCtrl | mod::kAlt | mod::kSuper | mod::kHyper | mod::kMeta;
  if (event.key != Key::kChar) {
    std::snprintf(detail, sizeof detail, " key %d", static_cast<int>(event.key));
  } else if ((event.mods & kShortcutMods) != 0) {
    std::snprintf(detail, sizeof detail, " U+%04X", static_cast<unsigned>(event.ch));
  } else {
    std::snprintf(detail, sizeof detail, " text");
  }
  text += detail;
  std::snprintf(detail, sizeof detail, " mods %02X", event.mods);
  return text + detail;
}

}  // namespace tambrix
