#include "resident/hand_back.h"

#include "platform/resident_services.h"
#include "toolkit/keys.h"

namespace tambrix {

std::string HandBackKeys(std::string_view entry) {
  // Text after the first "//" is a comment; without one, trailing blanks are typed too.
  const std::size_t comment = entry.find("//");
  const std::string text = comment == std::string_view::npos
                               ? std::string(entry)
                               : WithoutTrailingBlanks(entry.substr(0, comment));
  // Home: the two-byte form (0) of character 0 with scan code 71.
  std::string bytes{'\0', '\0', static_cast<char>(keys::kHome)};
  for (char c : text) {
    if (c == '|') {
      // The Enter key itself; a character 13 of the text is typed as its glyph.
      bytes += {'\0', keys::kEnter, static_cast<char>(scan::kEnter)};
    } else if (c == '\0') {
      bytes += std::string(3, '\0');  // character 0 itself needs the two-byte form
    } else {
      bytes += c;
    }
  }
  return bytes;
}

void HandBack(ResidentServices& services, std::string_view entry) {
  services.QueueKeystrokes(HandBackKeys(entry), 0, 0);
}

}  // namespace tambrix
