#pragma once

#include <string>
#include <string_view>

#include "listedit/list.h"
#include "toolkit/toolkit.h"

namespace tambrix {

struct SearchState {
  std::string phrase;  // the captured text, or the phrase typed after F2
  int next = 0;        // entry where the next search goes on; 0 = nothing to continue
  bool found = false;
};

// An entry matches when it contains the phrase, both folded to upper case (a-z and the seven
// accented letters). An empty entry never matches.
bool EntryMatches(std::string_view entry, std::string_view phrase);

// Searches from search.next to the entry count; a match becomes the current entry on the top row.
void FindNext(Toolkit& tk, const List& list, SearchState& search, EditorPosition& pos);

}  // namespace tambrix
