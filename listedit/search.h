#pragma once

#include "listedit/list.h"
#include "toolkit/toolkit.h"

namespace tambrix {

struct SearchState {
  // The captured text, with the shell's own text of it where the capture knows it; or the phrase
  // typed after F2, which has none.
  ListEntry phrase;
  int next = 0;  // entry where the next search goes on; 0 = nothing to continue
  bool found = false;
};

// An entry matches when it contains the phrase, both folded to upper case (a-z and the seven
// accented letters). The replacement glyph matches only where it stands for the same character
// (EntryCharacters): a captured euro sign does not find a line of Japanese. An empty entry never
// matches.
bool EntryMatches(const ListEntry& entry, const ListEntry& phrase);

// The first entry from `from` to the entry count that matches the phrase; 0 when none does.
int FirstMatch(const List& list, const ListEntry& phrase, int from = 1);

// Searches from search.next to the entry count; a match becomes the current entry on the top row.
void FindNext(Toolkit& tk, const List& list, SearchState& search, EditorPosition& pos);

}  // namespace tambrix
