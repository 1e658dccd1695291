#pragma once

namespace tambrix {

// The key the screens name for handing the current entry back: Ctrl+Enter, or Ctrl+J where the
// terminal cannot tell Ctrl+Enter from Enter. Both are the same key to the editor.
enum class HandBackKey { kCtrlEnter, kCtrlJ };

}  // namespace tambrix
