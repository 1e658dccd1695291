/*
 * Converts list text between the code page 437 bytes the editor works on and the UTF-8 a list file
 * may hold. After a load, DecodeLoadedText picks the encoding from the entries read and gives each
 * entry of a UTF-8 or ASCII list an original beside its code page 437 text. ReplaceEntryText keeps
 * that original in step with edits through each character's source, and WritesUtf8 and
 * WrittenEntries decide the bytes a save writes. Malformed UTF-8 is read one sequence at a time,
 * as far as it went and never less than one byte, so every loop over text moves forward.
 */
#include "listedit/list_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/display/cp437.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

// A first entry that starts with these bytes makes the list code page 437 even when every byte of
// it is valid UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool HoldsHighBytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) > 0x7F; });
}

// The length of the UTF-8 character at the front of `bytes` when it is well formed; 0 otherwise.
std::size_t WellFormedLength(std::string_view bytes) {
  // Well formed only when the decoder's length equals the length the lead byte announces; a lead
  // byte for which Utf8SequenceLength gives 0 fails at once. The caller must pass at least one
  // byte.
  const Utf8Char decoded = DecodeUtf8(bytes, true);
  const auto expected = static_cast<std::size_t>(Utf8SequenceLength(static_cast<std::uint8_t>(bytes[0])));
  return expected != 0 && decoded.length == expected ? expected : 0;
}

// The bytes of the character at the front of UTF-8 text: a malformed one as far as it went, and
// at least one byte.
std::size_t CharacterLength(std::string_view utf8) {
  // The floor of one byte keeps each caller's walk moving even where the decoder reports a length
  // of 0.
  return std::max<std::size_t>(DecodeUtf8(utf8, true).length, 1);
}

std::uint8_t Cp437Code(char32_t ch) {
  // Control codes keep their own value, so the code page 437 text holds the same control bytes a
  // code page 437 list would; every other character without a code page 437 form becomes
  // kReplacementGlyph.
  if (ch < 0x20 || ch == 0x7F) return static_cast<std::uint8_t>(ch);
  return UnicodeToCp437(ch).value_or(kReplacementGlyph);
}

// From the lines the load read, and from them alone: what it left unread is never looked at, so
// the choice costs no more than the list itself.
ListEncoding EncodingOfLoadedText(const List& list) {
  bool high = false;
  bool valid = true;
  // Both flags need every entry: entries "abc" and "é" give a high byte and valid UTF-8, so kUtf8.
  for (int i = 1; i <= list.count; ++i) {
    high = high || HoldsHighBytes(list.Entry(i));
    valid = valid && IsValidUtf8(list.Entry(i));
  }
  // A high byte means at least one entry was read, so Entry(1), the file's first line, exists for
  // the byte order mark test below.
  if (!high) return ListEncoding::kAscii;
  if (!valid || list.Entry(1).starts_with(kByteOrderMark)) return ListEncoding::kCp437;
  return ListEncoding::kUtf8;
}

bool WritesUtf8Characters(const ListEntry& entry) {
  // An entry with an original is judged on the original's bytes; one without is judged on its code
  // page 437 codes.
  if (entry.original) return HoldsHighBytes(*entry.original);
  // Every code but 0 and the printable ASCII range shows a glyph outside ASCII.
  return std::any_of(entry.text.begin(), entry.text.end(), [](char c) {
    const auto code = static_cast<std::uint8_t>(c);
    return code != 0 && (code < 0x20 || code > 0x7E);
  });
}

// The text between the first dot and any '@': "en_US.UTF-8@euro" gives "UTF-8", and "C", with no
// dot, gives an empty charset.
std::string_view CharsetOf(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  locale.remove_prefix(dot + 1);
  return locale.substr(0, locale.find('@'));
}

}  // namespace

// Empty text is valid; the first sequence that is not well formed ends the walk with false.
bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = WellFormedLength(bytes.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Each view points into `text`, so the result is usable only while that text lives.
std::vector<std::string_view> Characters(std::string_view text, bool utf8) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8 ? CharacterLength(text.substr(at)) : 1;
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

std::string Cp437Form(std::string_view utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char decoded = DecodeUtf8(utf8.substr(at), true);
    text += static_cast<char>(Cp437Code(decoded.ch));
    // The step matches CharacterLength's, so the result has one byte for each character Characters
    // counts in the same text.
    at += std::max<std::size_t>(decoded.length, 1);
  }
  return text;
}

std::string Utf8Form(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437) AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return utf8;
}

void DecodeLoadedText(List& list) {
  list.encoding = EncodingOfLoadedText(list);
  // A code page 437 list is used byte for byte, and its entries get no original.
  if (list.encoding == ListEncoding::kCp437) return;
  for (int i = 1; i <= list.count; ++i) list.At(i) = EntryFromOriginal(list.Entry(i));
}

char32_t EntryCharacters::At(std::size_t index) {
  const auto code = static_cast<std::uint8_t>(entry_.text[index]);
  if (!entry_.original) return Cp437ToUnicode(code);
  const std::string_view original = *entry_.original;
  // Positions asked for in rising order share one pass over the original. Where the original runs
  // out before `index`, the code's own glyph is returned.
  for (; index_ < index && offset_ < original.size(); ++index_)
    offset_ += CharacterLength(original.substr(offset_));
  return offset_ < original.size() ? DecodeUtf8(original.substr(offset_), true).ch : Cp437ToUnicode(code);
}

ListEntry EntryFromOriginal(std::string_view utf8) {
  std::string original;
  // Valid text is kept as it is; otherwise each sequence is encoded again from what DecodeUtf8
  // made of it.
  if (IsValidUtf8(utf8)) {
    original = utf8;
  } else {
    for (std::size_t at = 0; at < utf8.size();) {
      const Utf8Char decoded = DecodeUtf8(utf8.substr(at), true);
      AppendUtf8(original, decoded.ch);
      at += std::max<std::size_t>(decoded.length, 1);
    }
  }
  // The code page 437 text comes from the repaired original, so the two hold the same characters
  // one for one.
  return ListEntry{.text = Cp437Form(original), .original = original};
}

ListEntry CapturedEntry(const List& list, const ListEntry& captured) {
  // Example: an ASCII list under a locale that does not speak UTF-8 is written in code page 437,
  // so a captured CR becomes the replacement glyph and the capture's original is dropped.
  const bool code_page_437 =
      list.encoding == ListEncoding::kCp437 || (list.encoding == ListEncoding::kAscii && !list.utf8_locale);
  if (!code_page_437) return captured;
  std::string kept = captured.text;
  std::replace_if(
      kept.begin(), kept.end(), [](char c) { return c == '\r' || c == kEndOfFileMark; },
      static_cast<char>(kReplacementGlyph));
  return ListEntry{.text = std::move(kept), .original = std::nullopt};
}

ListEntry CapturedText(std::string shown, const std::optional<std::string>& original) {
  return original ? EntryFromOriginal(*original)
                  : ListEntry{.text = std::move(shown), .original = std::nullopt};
}

void ReplaceEntryText(ListEntry& entry, std::string text, const std::vector<int>& sources) {
  if (entry.original) {
    const std::vector<std::string_view> characters = Characters(*entry.original, true);
    std::string original;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Codes past the end of `sources`, and sources beyond the old original's characters, count
      // as typed. With sources {2, -1} over an original "aéb", the new original is "b" followed by
      // the UTF-8 of the typed code.
      const int source = i < sources.size() ? sources[i] : -1;
      if (source >= 0 && static_cast<std::size_t>(source) < characters.size()) {
        original += characters[static_cast<std::size_t>(source)];
      } else {
        original += Utf8Form(std::string_view(text).substr(i, 1));
      }
    }
    entry.original = std::move(original);
  }
  // Moved in only after the loop, which still reads `text` by index.
  entry.text = std::move(text);
}

bool WritesUtf8(const List& list) {
  switch (list.encoding) {
    case ListEncoding::kUtf8: return true;
    case ListEncoding::kCp437: return false;
    case ListEncoding::kAscii: break;
  }
  // An undecided list writes UTF-8 only under a UTF-8 locale, and then only if some entry holds a
  // character outside ASCII.
  if (!list.utf8_locale) return false;
  for (int i = 1; i <= list.count; ++i) {
    if (WritesUtf8Characters(list.At(i))) return true;
  }
  return false;
}

std::string Utf8Text(const ListEntry& entry) {
  return entry.original ? *entry.original : Utf8Form(entry.text);
}

std::string WrittenEntries(const List& list) {
  const bool utf8 = WritesUtf8(list);
  std::vector<std::string> texts;
  // A negative count reserves nothing.
  texts.reserve(static_cast<std::size_t>(std::max(list.count, 0)));
  bool holds_lf = false;
  for (int i = 1; i <= list.count; ++i) {
    texts.push_back(utf8 ? Utf8Text(list.At(i)) : list.Entry(i));
    holds_lf = holds_lf || texts.back().find('\n') != std::string::npos;
  }
  // Example: line end "\n" and an entry "a\nb" write "a\nb\r\n", and every other line also ends in
  // CR LF.
  const std::string_view line_end = holds_lf ? std::string_view("\r\n") : std::string_view(list.line_end);
  std::string bytes;
  for (const std::string& text : texts) {
    bytes += text;
    bytes += line_end;
  }
  return bytes;
}

EncodedText HandBackText(const List& list, int n) {
  const ListEntry& entry = list.At(n);
  // A code page 437 list hands back the bytes its file holds, even for an entry that carries an
  // original.
  if (entry.original && list.encoding != ListEncoding::kCp437) return {*entry.original, true};
  return {entry.text, false};
}

bool LocaleSpeaksUtf8(const Environment& environment) {
  // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=en_US.UTF-8
  // gives false. Dashes are dropped and case folded, so "UTF-8" and "utf8" both count.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty()) continue;
    std::string charset(CharsetOf(*value));
    std::erase(charset, '-');
    std::transform(charset.begin(), charset.end(), charset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return charset == "utf8";
  }
  return false;
}

}  // namespace tambrix
