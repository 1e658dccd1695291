#pragma once

#include "resident/popup.h"
#include "resident/program_state.h"

namespace tambrix {

// One pop-up over the interrupted program, from the wake to the hand-back. Returns the unload
// flag: the user asked for the program to unload at its end.
bool PopUpCycle(ProgramState& state);

// F10: asks whether to unload at the end of the pop-up; sets the unload flag on YES.
void RequestUnload(Toolkit& tk, PopUp& popup);

}  // namespace tambrix
