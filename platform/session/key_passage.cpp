#include "platform/session/key_passage.h"

#include <string_view>

#include "platform/session/key_to_shell.h"

namespace tambrix {
namespace {

// The key forms only a keyboard mode of Tambrix's makes: xterm's modifyOtherKeys (CSI 27 ; m ;
// code ~, or CSI code ; m u where the terminal formats them so) and the kitty protocol's CSI u.
// A user's own settings may ask for them too (xterm's modifyOtherKeys resource), so they count
// as ours only while our mode may be in force.
bool ChangedByOurMode(std::string_view bytes) {
  constexpr std::string_view kModifiedOtherKey = "\x1b[27;";
  return bytes.starts_with(kModifiedOtherKey) || (bytes.starts_with("\x1b[") && bytes.ends_with('u'));
}

bool IsKeyPress(const KeyEvent& event) {
  return event.kind == EventKind::kPress || event.kind == EventKind::kRepeat ||
         event.kind == EventKind::kUnnamedKey || event.kind == EventKind::kHotKeyChord;
}

KeyEvent CtrlAltSpace() {
  KeyEvent chord;
  chord.ch = U' ';
  chord.mods = mod::kCtrl | mod::kAlt;
  return chord;
}

// Whether a key's bytes are as the bare terminal sends them.
bool AsTheTerminalSends(const KeyEvent& event, KeyboardChange change) {
  if (event.bytes.empty()) return false;
  switch (change) {
    case KeyboardChange::kNone: return true;
    case KeyboardChange::kModifyOtherKeys: return !ChangedByOurMode(event.bytes);
    case KeyboardChange::kKittyProtocol: return false;
  }
  return false;
}

}  // namespace

void PassKeyToShell(ShellKeyEncoder& encoder, const KeyEvent& event, KeyboardChange change) {
  const ShellModes& modes = encoder.modes();
  const bool sgr_mouse_asked = event.kind == EventKind::kMouse && modes.mouse != MouseTracking::kNone &&
                               modes.mouse_encoding == MouseEncoding::kSgr;
  // An event without bytes of its own shares its sequence with the one before it (a kitty key
  // that typed two characters): that sequence was encoded again, and so is this one.
  if ((IsKeyPress(event) && AsTheTerminalSends(event, change)) || sgr_mouse_asked) {
    encoder.SendAsSent(event.bytes);
  } else {
    SendKeyToShell(encoder, event.kind == EventKind::kHotKeyChord ? CtrlAltSpace() : event);
  }
}

}  // namespace tambrix
