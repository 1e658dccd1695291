#pragma once

#include "listedit/list.h"

namespace tambrix {

// Order of sort keys: a-z folded to A-Z only, then byte-wise on unsigned codes. Where both hold
// the replacement glyph, the characters it stands for (EntryCharacters) decide by their code
// points, so that characters the code page lacks do not count as one: a total order all the same.
int CompareSortKeys(const ListEntry& a, const ListEntry& b);

// Sorts entries 1 to the entry count in place.
void SortList(List& list);

}  // namespace tambrix
