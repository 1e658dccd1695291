#pragma once

#include "listedit/hand_back_key.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// The quick-help page over the whole screen until any key; the screen comes back byte for byte.
// The page names `hand_back` as the key that returns the text.
void ShowHelp(Toolkit& tk, HandBackKey hand_back);

}  // namespace tambrix
