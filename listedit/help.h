#pragma once

#include "toolkit/toolkit.h"

namespace tambrix {

// The quick-help page over the whole screen until any key; the screen comes back byte for byte.
void ShowHelp(Toolkit& tk);

}  // namespace tambrix
