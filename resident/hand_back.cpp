#include "resident/hand_back.h"

#include <algorithm>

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

// The text that is typed: the part before the first "//", without its trailing blanks; an entry
// without one is typed whole, trailing blanks too.
std::string TypedText(const EncodedText& entry) {
  const std::size_t comment = entry.bytes.find("//");
  return comment == std::string::npos ? entry.bytes : WithoutTrailingBlanks(entry.bytes.substr(0, comment));
}

// A character of the text as one keystroke: its code page 437 code, and the character the shell
// gets where that code does not show it: a control character's glyph, or for UTF-8 text a
// character the code page lacks.
Keystroke TypedCharacter(std::string_view character, bool utf8) {
  if (character == "|") return Keystroke{keys::kEnter, scan::kEnter};
  const char32_t held = HeldCharacter(character, utf8);
  const auto code = static_cast<std::uint8_t>(utf8 ? Cp437Form(character)[0] : character[0]);
  const char32_t glyph = Cp437ToUnicode(code);
  if (IsControl(held)) return Keystroke{code, 0, glyph};
  return Keystroke{code, 0, held == glyph || !utf8 ? char32_t{0} : held};
}

}  // namespace

std::vector<Keystroke> HandBackKeys(const EncodedText& entry) {
  std::vector<Keystroke> keys{Keystroke{0, keys::kHome}};
  const std::string text = TypedText(entry);
  for (std::string_view character : Characters(text, entry.utf8))
    keys.push_back(TypedCharacter(character, entry.utf8));
  return keys;
}

bool HandsBackControlCharacters(const EncodedText& entry) {
  const std::string text = TypedText(entry);
  const std::vector<std::string_view> characters = Characters(text, entry.utf8);
  return std::any_of(characters.begin(), characters.end(), [&](std::string_view character) {
    return IsControl(HeldCharacter(character, entry.utf8));
  });
}

void HandBack(ResidentServices& services, const EncodedText& entry) {
  services.QueueKeystrokes(HandBackKeys(entry), 0, 0);
}

}  // namespace tambrix
