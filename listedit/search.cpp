#include "listedit/search.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "listedit/dialogs.h"
#include "listedit/editor.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

// UpperCase of every byte, so that a scan over a full list folds by table lookup.
const std::array<std::uint8_t, 256> kFold = [] {
  std::array<std::uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[static_cast<std::size_t>(c)] = UpperCase(static_cast<std::uint8_t>(c));
  return fold;
}();

char Fold(char c) { return static_cast<char>(kFold[static_cast<std::uint8_t>(c)]); }

// folded_phrase is already upper case; the entry is folded as it is compared. An empty phrase
// matches at the start of any entry that is not empty.
bool ContainsFolded(std::string_view entry, std::string_view folded_phrase) {
  if (entry.empty()) return false;
  return std::search(entry.begin(), entry.end(), folded_phrase.begin(), folded_phrase.end(),
                     [](char e, char p) { return Fold(e) == p; }) != entry.end();
}

}  // namespace

bool EntryMatches(std::string_view entry, std::string_view phrase) {
  return ContainsFolded(entry, UpperCase(phrase));
}

void FindNext(Toolkit& tk, const List& list, SearchState& search, EditorPosition& pos) {
  const int last = list.count;
  const std::string phrase = UpperCase(search.phrase);
  for (int i = std::max(search.next, 1); i <= last; ++i) {
    if (ContainsFolded(list.Entry(i), phrase)) {
      pos.entry = i;
      pos.row = EditorLayout{}.top;
      search.next = i + 1;
      search.found = true;
      return;
    }
  }
  search.next = 0;
  ShowNotice(tk, " End of file. Nothing else found. Press Enter. ");
}

}  // namespace tambrix
