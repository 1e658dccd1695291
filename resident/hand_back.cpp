#include "resident/hand_back.h"

#include "platform/resident_services.h"
#include "toolkit/keys.h"

namespace tambrix {

std::string HandBackKeys(std::string_view entry) {
  std::string_view text = entry;
  if (const std::size_t comment = text.find("//"); comment != std::string_view::npos) {
    text = text.substr(0, comment);
    text = text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Home: the two-byte form (0) of character 0 with scan code 71.
  std::string bytes{'\0', '\0', static_cast<char>(keys::kHome)};
  for (char c : text) {
    if (c == '|') {
      bytes += keys::kEnter;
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
