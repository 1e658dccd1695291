#pragma once

#include <string>
#include <vector>

#include "listedit/list.h"

namespace tambrix::testing_support {

// The texts of entries first to last.
inline std::vector<std::string> Texts(const List& list, int first, int last) {
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back(list.Entry(i));
  return texts;
}

}  // namespace tambrix::testing_support
