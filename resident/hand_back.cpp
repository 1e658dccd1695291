#include "resident/hand_back.h"

#include "platform/display/cp437.h"
#include "platform/resident_services.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

// A character of the text as one keystroke: its code page 437 code, and for UTF-8 text the
// character itself where that code does not show it.
Keystroke TypedCharacter(std::string_view character, bool utf8) {
  if (character == "|") return Keystroke{keys::kEnter, scan::kEnter};
  const auto code = static_cast<std::uint8_t>(utf8 ? Cp437Form(character)[0] : character[0]);
  const char32_t ch = utf8 ? DecodeUtf8(character, true).ch : char32_t{0};
  return Keystroke{code, 0, !utf8 || Cp437ToUnicode(code) == ch ? char32_t{0} : ch};
}

}  // namespace

std::vector<Keystroke> HandBackKeys(const EncodedText& entry) {
  const std::string_view bytes = entry.bytes;
  // Text after the first "//" is a comment; without one, trailing blanks are typed too.
  const std::size_t comment = bytes.find("//");
  const std::string text = comment == std::string_view::npos
                               ? std::string(bytes)
                               : WithoutTrailingBlanks(bytes.substr(0, comment));
  std::vector<Keystroke> keys{Keystroke{0, keys::kHome}};
  for (std::string_view character : Characters(text, entry.utf8))
    keys.push_back(TypedCharacter(character, entry.utf8));
  return keys;
}

void HandBack(ResidentServices& services, const EncodedText& entry) {
  services.QueueKeystrokes(HandBackKeys(entry), 0, 0);
}

}  // namespace tambrix
