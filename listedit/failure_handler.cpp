#include "listedit/failure_handler.h"

#include "listedit/dialogs.h"
#include "listedit/list_file.h"
#include "platform/speaker.h"
#include "toolkit/screen.h"

namespace tambrix {
void HandleFailure(Toolkit& tk, int code, EditorPosition& pos) {
  Beep(tk.pc);
  const ScreenImage saved = SaveScreen(tk);
  MessageBox(tk, FailureMessage(code), "");
  WaitAnyKey(tk);
  RestoreScreen(tk, saved);
  pos = EditorPosition{.entry = 1, .row = 3, .column = 0};
}

}  // namespace tambrix
