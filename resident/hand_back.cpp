#include "resident/hand_back.h"

#include <algorithm>

#include "listedit/entry_template.h"
#include "platform/display/cp437.h"
#include "platform/resident_services.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

bool IsControl(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

// The character as the entry holds it: a code page 437 code, or a UTF-8 character.
char32_t HeldCharacter(std::string_view character, bool utf8) {
  return utf8 ? DecodeUtf8(character, true).ch : static_cast<std::uint8_t>(character[0]);
}

// Whether a "|" of the text is the Enter key: in the entry's own text it is, in a value the user
// gave it is the character.
enum class Bar { kEnter, kCharacter };

// A character of the text as one keystroke: its code page 437 code, and the character the shell
// gets where that code does not show it: a control character's glyph, or for UTF-8 text a
// character the code page lacks.
Keystroke TypedCharacter(std::string_view character, bool utf8, Bar bar) {
  if (character == "|" && bar == Bar::kEnter) return Keystroke{keys::kEnter, scan::kEnter};
  const char32_t held = HeldCharacter(character, utf8);
  const auto code = static_cast<std::uint8_t>(utf8 ? Cp437Form(character)[0] : character[0]);
  const char32_t glyph = Cp437ToUnicode(code);
  if (IsControl(held)) return Keystroke{code, 0, glyph};
  return Keystroke{code, 0, held == glyph || !utf8 ? char32_t{0} : held};
}

void TypeText(std::vector<Keystroke>& keys, std::string_view text, bool utf8, Bar bar) {
  for (std::string_view character : Characters(text, utf8))
    keys.push_back(TypedCharacter(character, utf8, bar));
}

bool HoldsControlCharacters(std::string_view text, bool utf8) {
  const std::vector<std::string_view> characters = Characters(text, utf8);
  return std::any_of(characters.begin(), characters.end(),
                     [&](std::string_view character) { return IsControl(HeldCharacter(character, utf8)); });
}

}  // namespace

std::vector<Keystroke> HandBackKeys(const EncodedText& entry, const std::vector<std::string>& values) {
  std::vector<Keystroke> keys{Keystroke{0, keys::kHome}};
  const EntryTemplate typed = ParseEntryTemplate(entry.bytes);
  for (const TemplatePiece& piece : typed.pieces) {
    if (piece.placeholder < 0) {
      TypeText(keys, piece.text, entry.utf8, Bar::kEnter);
      continue;
    }
    const auto index = static_cast<std::size_t>(piece.placeholder);
    TypeText(keys, index < values.size() ? values[index] : typed.placeholders[index].default_value,
             entry.utf8, Bar::kCharacter);
  }
  return keys;
}

bool HandsBackControlCharacters(const EncodedText& entry) {
  const EntryTemplate typed = ParseEntryTemplate(entry.bytes);
  return std::any_of(
             typed.pieces.begin(), typed.pieces.end(),
             [&](const TemplatePiece& piece) { return HoldsControlCharacters(piece.text, entry.utf8); }) ||
         std::any_of(typed.placeholders.begin(), typed.placeholders.end(),
                     [&](const Placeholder& placeholder) {
                       return HoldsControlCharacters(placeholder.default_value, entry.utf8);
                     });
}

void HandBack(ResidentServices& services, const EncodedText& entry, const std::vector<std::string>& values) {
  services.QueueKeystrokes(HandBackKeys(entry, values), 0, 0);
}

}  // namespace tambrix
