#pragma once

#include "toolkit/toolkit.h"

namespace tambrix {

// Reports a run-time failure: the standard beep, the message for the code in a box, a key, and
// the screen restored. Where the program goes on from there is its caller's business.
void HandleFailure(Toolkit& tk, int code);

}  // namespace tambrix
