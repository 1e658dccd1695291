#pragma once

#include <optional>
#include <string>

#include "resident/popup.h"
#include "resident/program_state.h"

namespace tambrix {

// The text of the interrupted cursor's row from the cursor's column up to column 79, without
// trailing blanks: empty with the cursor in column 80.
std::string CaptureCursorLine(Toolkit& tk, int row, int column);
// The captured text of the cursor line (CapturedText): that span as the interrupted program
// wrote it, where the host keeps its own text (UTF-8), else as the cells show it.
ListEntry CaptureCursorLineText(ProgramState& state, int row, int column);

// Offers to add the captured text, search for it or mark another span, until one of them leads
// on to the editor (a match, an Add, an empty captured text, or Esc).
void ActionPrompt(ProgramState& state, PopUp& popup);

// Mark mode: a block cursor moved over the screen; S fixes the start of a span on its row, E its
// end and makes the span the captured text. A span marked earlier in this pop-up is added first.
void MarkText(ProgramState& state, PopUp& popup);

}  // namespace tambrix
