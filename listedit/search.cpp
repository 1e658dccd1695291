#include "listedit/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "listedit/dialogs.h"
#include "listedit/editor.h"
#include "listedit/list_text.h"
#include "platform/display/cp437.h"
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

// Past the 256 folded codes: where the replacement glyph stands, the character it stands for.
constexpr char32_t kStoodForKeys = 0x100;

// The text as search compares it: each code folded, the replacement glyph as the character it
// stands for.
std::u32string MatchKeys(const ListEntry& entry) {
  std::u32string keys;
  keys.reserve(entry.text.size());
  EntryCharacters characters(entry);
  for (std::size_t i = 0; i < entry.text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(entry.text[i]);
    keys += code == kReplacementGlyph ? kStoodForKeys + characters.At(i) : char32_t{kFold[code]};
  }
  return keys;
}

// The phrase folded once for a whole search; its keys only where it holds the replacement glyph,
// the one code that needs them.
struct FoldedPhrase {
  explicit FoldedPhrase(const ListEntry& phrase) : text(UpperCase(phrase.text)) {
    if (phrase.text.find(static_cast<char>(kReplacementGlyph)) != std::string::npos) keys = MatchKeys(phrase);
  }
  std::string text;
  std::optional<std::u32string> keys;
};

// The folded bytes are a first sieve that costs nothing; the keys then tell which glyphs match.
bool Matches(const ListEntry& entry, const FoldedPhrase& phrase) {
  if (!ContainsFolded(entry.text, phrase.text)) return false;
  return !phrase.keys || MatchKeys(entry).find(*phrase.keys) != std::u32string::npos;
}

}  // namespace

bool EntryMatches(const ListEntry& entry, const ListEntry& phrase) {
  return Matches(entry, FoldedPhrase(phrase));
}

int FirstMatch(const List& list, const ListEntry& phrase, int from) {
  const FoldedPhrase folded(phrase);
  for (int i = std::max(from, 1); i <= list.count; ++i) {
    if (Matches(list.At(i), folded)) return i;
  }
  return 0;
}

void FindNext(Toolkit& tk, const List& list, SearchState& search, EditorPosition& pos) {
  if (const int i = FirstMatch(list, search.phrase, search.next); i != 0) {
    pos.entry = i;
    pos.row = EditorLayout{}.top;
    search.next = i + 1;
    search.found = true;
    return;
  }
  search.next = 0;
  ShowNotice(tk, " End of file. Nothing else found. Press Enter. ");
}

}  // namespace tambrix
