/*
 * Beeps, shows the message FailureMessage gives for the code in a box, waits for a key, then
 * restores the screen saved beforehand.
 */
#include "listedit/failure_handler.h"

#include "listedit/dialogs.h"
#include "listedit/list_file.h"
#include "platform/speaker.h"
#include "toolkit/screen.h"

namespace tambrix {

void HandleFailure(Toolkit& tk, int code) {
  Beep(tk.pc);
  const ScreenImage saved = SaveScreen(tk);
  MessageBox(tk, FailureMessage(code), "");
  WaitAnyKey(tk);
  RestoreScreen(tk, saved);
}

}  // namespace tambrix
