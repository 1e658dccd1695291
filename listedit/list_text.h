#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listedit/list.h"
#include "platform/environment.h"

namespace tambrix {

// How the list's text is kept in a list file. The editor, search and sort work on code page 437;
// a list file is either code page 437 (byte for byte) or UTF-8, which every Linux editor writes.
//
// - A file whose bytes are all valid UTF-8 and hold at least one character of two or more bytes
//   is a UTF-8 list; one that starts with a byte order mark, or holds any byte that is not UTF-8
//   (an overlong form, a surrogate, a broken sequence), is a code page 437 list; a file with no
//   byte above 127 has not chosen (ListEncoding::kAscii). Only the bytes the load read count:
//   what it left unread (see LoadList) is carried over by the save as it stands.
// - Each entry of a UTF-8 or ASCII file keeps its original text; its row shows the code page 437
//   form of each character (kReplacementGlyph for one that has none).
// - Text the user typed is written as the UTF-8 of its code page 437 characters.

// Whether the bytes are UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// The characters of a text, each as its bytes: one byte each in code page 437, one UTF-8
// sequence each (a malformed one as far as it went) in UTF-8.
std::vector<std::string_view> Characters(std::string_view text, bool utf8);

// The code page 437 form of UTF-8 text: one byte for each character. Control characters stand
// for themselves, as in a code page 437 list.
std::string Cp437Form(std::string_view utf8);

// The UTF-8 of code page 437 text: each byte's glyph.
std::string Utf8Form(std::string_view cp437);

// After a load: chooses the list's encoding from what was read and gives the entries of a UTF-8
// or ASCII file their originals and code page 437 texts.
void DecodeLoadedText(List& list);

// What each code of an entry's text stands for, read in order: the character the entry's original
// holds there where it keeps one, else the code's own glyph. Search and sort use it to tell apart
// the characters that share the replacement glyph. Borrows the entry; positions are asked for in
// order, never going back.
class EntryCharacters {
 public:
  explicit EntryCharacters(const ListEntry& entry) : entry_(entry) {}
  char32_t At(std::size_t index);

 private:
  const ListEntry& entry_;
  std::size_t index_ = 0;   // the text position of the original's character at offset_
  std::size_t offset_ = 0;  // bytes into the original
};

// An entry made from UTF-8 text (a capture that knows the Unicode of its span); bytes that are
// not UTF-8 become U+FFFD.
ListEntry EntryFromOriginal(std::string_view utf8);

// A new entry of captured text (Add and Mark at pop-up) as the list can keep it. A list that a
// save writes in code page 437 (a code page 437 list, or one that has not chosen while the
// locale does not speak UTF-8) takes the code page 437 text alone, and a code no line of such a
// file can hold (CR, which ends a line in either form; 1Ah, which ends the file) becomes the
// replacement glyph at once, so the row shows what the file will hold. Any other list takes the
// captured text with the shell's own text of it, where the capture knows that.
ListEntry CapturedEntry(const List& list, const ListEntry& captured);

// The text captured from the screen: where the host knows the shell's own UTF-8 text of the span
// (`original`), the entry made from it (EntryFromOriginal), whose code page 437 text has one code
// for each character as an entry loaded from the same text has: a wide character's second cell
// adds nothing. Otherwise the code page 437 characters the cells show.
ListEntry CapturedText(std::string shown, const std::optional<std::string>& original);

// Gives the entry a new text. `sources` says for each character of the new text where it came
// from: its position in the entry's text, or a negative number for one the user typed. The
// original, if the entry has one, follows: a character that came from the old text keeps its
// original form, however many edits went on around it; a typed one is the UTF-8 of its code page
// 437 character.
void ReplaceEntryText(ListEntry& entry, std::string text, const std::vector<int>& sources);

// Whether a save writes the list as UTF-8: a UTF-8 list, or one that has not chosen when the
// locale speaks UTF-8 and some entry holds a character outside ASCII.
bool WritesUtf8(const List& list);

// An entry's text as a UTF-8 list holds it.
std::string Utf8Text(const ListEntry& entry);

// Entries 1 to the count in the file's encoding, each followed by the line end. An LF-ended list
// one of whose entries holds a LF is written in the DOS form (CR LF), which keeps a LF inside an
// entry.
std::string WrittenEntries(const List& list);

// Text in one of the two encodings.
struct EncodedText {
  std::string bytes;
  bool utf8 = false;
};

// What the hand-back types for entry n: the original text where the entry keeps one (a code page
// 437 list's text is all it has), else the code page 437 text.
EncodedText HandBackText(const List& list, int n);

// Whether the locale's character set is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is
// set and not empty names it, as setlocale reads them ("C" when none is).
bool LocaleSpeaksUtf8(const Environment& environment);

}  // namespace tambrix
