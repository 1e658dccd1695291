#pragma once

#include <optional>
#include <string>
#include <vector>

#include "listedit/list_text.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// Asks for the value of each placeholder of the entry's typed part (listedit/entry_template.h),
// in the order of their first appearance: one prompt window each, titled with the name and
// holding its default. Returns the values in the entry's encoding (a UTF-8 entry's as the UTF-8
// of the characters typed; a default left as it was keeps its own text), or nothing when the user
// left a window with Esc. An entry without placeholders asks nothing and gets no values.
std::optional<std::vector<std::string>> AskParameterValues(Toolkit& tk, const EncodedText& entry);

}  // namespace tambrix
