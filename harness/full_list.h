#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "listedit/list.h"
#include "listedit/list_file.h"

namespace tambrix::testing_support {

// A list of as many entries as it holds, each full width (78 characters) of random letters,
// digits and blanks, the same every time: what the editor's work over a full list is measured on.
inline List FullList() {
  static constexpr int kWidth = 78;
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  std::mt19937 random(1994);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  List list;
  ResetList(list, kListCapacity);
  for (int k = 1; k <= kListCapacity; ++k) {
    std::string& text = list.Entry(k);
    text.resize(kWidth);
    for (char& c : text) c = kAlphabet[pick(random)];
  }
  list.count = kListCapacity;
  return list;
}

}  // namespace tambrix::testing_support
