#pragma once

#include <string_view>

#include "listedit/list.h"

namespace tambrix {

// Order of sort keys: a-z folded to A-Z only, then byte-wise on unsigned codes.
int CompareSortKeys(std::string_view a, std::string_view b);

// Sorts entries 1 to the entry count in place.
void SortList(List& list);

}  // namespace tambrix
