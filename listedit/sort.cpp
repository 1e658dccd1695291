#include "listedit/sort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "listedit/list_text.h"
#include "platform/display/cp437.h"

namespace tambrix {
namespace {

std::uint8_t SortKeyByte(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - ('a' - 'A')) : b;
}

}  // namespace

int CompareSortKeys(const ListEntry& a, const ListEntry& b) {
  const std::size_t n = std::min(a.text.size(), b.text.size());
  EntryCharacters a_characters(a);
  EntryCharacters b_characters(b);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t x = SortKeyByte(a.text[i]);
    const std::uint8_t y = SortKeyByte(b.text[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x != kReplacementGlyph) continue;
    const char32_t p = a_characters.At(i);
    const char32_t q = b_characters.At(i);
    if (p != q) return p < q ? -1 : 1;
  }
  if (a.text.size() == b.text.size()) return 0;
  return a.text.size() < b.text.size() ? -1 : 1;
}

// A Shell sort with the gap halved on every pass. Equal keys end where these exact steps put
// them, so the loops are kept as they are rather than replaced by a library sort.
void SortList(List& list) {
  const int n = list.count;
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 1; i <= n - gap; ++i) {
      for (int j = i; CompareSortKeys(list.At(j), list.At(j + gap)) > 0; j -= gap) {
        std::swap(list.At(j), list.At(j + gap));
        if (j - gap < 1) break;
      }
    }
  }
}

}  // namespace tambrix
