#pragma once

#include "listedit/hand_back_key.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// The quick-help pages over the whole screen, each until any key: the keys of the list, then the
// keys and the placeholders added since. The screen comes back byte for byte. The pages name
// `hand_back` as the key that returns the text.
void ShowHelp(Toolkit& tk, HandBackKey hand_back);

}  // namespace tambrix
