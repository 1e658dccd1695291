#pragma once

#include "listedit/list.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// Reports a run-time failure: the standard beep, the message for the code in a box, a key, the
// screen restored, and the editor position back on entry 1.
void HandleFailure(Toolkit& tk, int code, EditorPosition& pos);

}  // namespace tambrix
