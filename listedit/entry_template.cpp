/*
 * Splits an entry into text runs and {{name}} or {{name=default}} placeholders, and finds where
 * its // comment starts. Both public functions run the same single pass, ScanEntry, so each call
 * scans the entry again. PlaceholderAt decides whether a "{{" really opens a placeholder; one that
 * does not stays plain text.
 */
#include "listedit/entry_template.h"

#include <algorithm>
#include <optional>

#include "toolkit/keys.h"

namespace tambrix {
namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";
constexpr std::string_view kEscapedOpen = "\\{{";
constexpr std::string_view kComment = "//";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameCharacter(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

struct FoundPlaceholder {
  Placeholder placeholder;
  std::size_t end;  // just past its "}}"
};

// The placeholder whose "{{" stands at `at`, if what follows makes one.
std::optional<FoundPlaceholder> PlaceholderAt(std::string_view text, std::size_t at) {
  const std::size_t name_start = at + kOpen.size();
  std::size_t i = name_start;
  // A name must begin with an ASCII letter, so "{{1}}" or "{{ x}}" stay text.
  if (i >= text.size() || !IsAsciiLetter(text[i])) return std::nullopt;
  while (i < text.size() && IsNameCharacter(text[i])) ++i;
  std::string name(text.substr(name_start, i - name_start));
  if (text.substr(i).starts_with(kClose)) return FoundPlaceholder{{std::move(name), ""}, i + kClose.size()};
  // Only "=" may follow the name; the default then runs to the next "}}", so "{{to=a b}}" gives
  // name "to" and default "a b".
  if (i >= text.size() || text[i] != '=') return std::nullopt;
  const std::size_t close = text.find(kClose, i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return FoundPlaceholder{{std::move(name), std::string(text.substr(i + 1, close - i - 1))},
                          close + kClose.size()};
}

struct Scan {
  EntryTemplate typed;
  std::size_t comment = std::string_view::npos;
};

// One pass from the start to the comment: text runs and placeholders, in order.
Scan ScanEntry(std::string_view entry) {
  Scan scan;
  std::string run;
  const auto end_run = [&] {
    // An index of -1 marks a text piece; placeholder pieces carry their index into placeholders.
    if (!run.empty()) scan.typed.pieces.push_back(TemplatePiece{std::move(run), -1});
    run.clear();
  };
  std::size_t i = 0;
  while (i < entry.size()) {
    const std::string_view rest = entry.substr(i);
    // Checked before placeholders: "\{{x}}" keeps "{{x}}" as text, without the backslash.
    if (rest.starts_with(kEscapedOpen)) {
      run += kOpen;
      i += kEscapedOpen.size();
      continue;
    }
    if (rest.starts_with(kOpen)) {
      if (std::optional<FoundPlaceholder> found = PlaceholderAt(entry, i)) {
        end_run();
        std::vector<Placeholder>& names = scan.typed.placeholders;
        const auto same = std::find_if(names.begin(), names.end(), [&](const Placeholder& p) {
          return p.name == found->placeholder.name;
        });
        // A repeated name reuses the first one's index and drops its own default, so every piece
        // of that name takes one value.
        const auto index = static_cast<int>(same - names.begin());
        if (same == names.end()) names.push_back(std::move(found->placeholder));
        scan.typed.pieces.push_back(TemplatePiece{"", index});
        i = found->end;
        continue;
      }
    }
    // A "//" inside a placeholder's default never gets here, since the whole placeholder was
    // skipped.
    if (rest.starts_with(kComment)) {
      scan.comment = i;
      // As for any entry with a comment: the blanks before it are not typed.
      run = WithoutTrailingBlanks(run);
      break;
    }
    run += entry[i++];
  }
  end_run();
  return scan;
}

}  // namespace

EntryTemplate ParseEntryTemplate(std::string_view entry) { return ScanEntry(entry).typed; }

std::size_t CommentStart(std::string_view entry) { return ScanEntry(entry).comment; }

}  // namespace tambrix
