#pragma once

#include <string>
#include <vector>

#include "listedit/list_text.h"
#include "platform/keystroke.h"

namespace tambrix {

class ResidentServices;

// The keystrokes that hand an entry back: Home, then the text before the first "//" without its
// trailing blanks (the whole entry when it has no "//"), one keystroke per character, "|" typed
// as the Enter key (character 13 with its scan code) and nothing else as a key: a control
// character (codes below 32, and 127) is typed as the glyph the editor shows for it, so that what
// the user sees on one line never runs as two commands or acts as Tab, Esc or Ctrl+C. A character
// of UTF-8 text is typed as its code page 437 code, carrying the character itself where that code
// does not show it, so the shell gets the text as the list file has it.
// A placeholder (listedit/entry_template.h) is typed as values[i] for the entry's i-th name, in
// the entry's encoding, or as its default where no value is given; every character of a value is
// typed as itself, a "|" too, since the user gave it as text.
std::vector<Keystroke> HandBackKeys(const EncodedText& entry, const std::vector<std::string>& values = {});

// Whether the text HandBackKeys types holds a control character. Its glyph reaches the shell as
// UTF-8, which a shell whose locale speaks another character set would take for other keys. A
// default counts: the values' field can take no control character but keeps one of its default.
bool HandsBackControlCharacters(const EncodedText& entry);

// Queues them, to be typed once the program sleeps again.
void HandBack(ResidentServices& services, const EncodedText& entry, const std::vector<std::string>& values);

}  // namespace tambrix
