#include "listedit/sort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tambrix {
namespace {

std::uint8_t SortKeyByte(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - ('a' - 'A')) : b;
}

}  // namespace

int CompareSortKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t x = SortKeyByte(a[i]);
    const std::uint8_t y = SortKeyByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A Shell sort with the gap halved on every pass. Equal keys end where these exact steps put
// them, so the loops are kept as they are rather than replaced by a library sort.
void SortList(List& list) {
  const int n = list.count;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 1; i <= n - gap; ++i) {
      for (int j = i; CompareSortKeys(list.Entry(j), list.Entry(j + gap)) > 0; j -= gap) {
        std::swap(list.At(j), list.At(j + gap));
        if (j - gap < 1) break;
      }
    }
  }
}

}  // namespace tambrix
