#pragma once

#include <string>
#include <string_view>

namespace tambrix {

class ResidentServices;

// The keystrokes that hand an entry back, in the keystroke queue's byte form: Home, then the text
// before the first "//" without its trailing blanks (the whole entry when it has no "//"), one
// keystroke per character, "|" typed as the Enter key (character 13 with its scan code).
std::string HandBackKeys(std::string_view entry);

// Queues them, to be typed once the program sleeps again.
void HandBack(ResidentServices& services, std::string_view entry);

}  // namespace tambrix
