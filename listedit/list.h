#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stamp.h"

namespace tambrix {

// Highest entry number: the status field shows four digits, and 9,999 full-width entries stay
// well under a megabyte in memory and on disk.
inline constexpr int kListCapacity = 9999;

// The byte that ends a list file's text: nothing after it is read.
inline constexpr char kEndOfFileMark = 0x1A;

// One entry of the list.
struct ListEntry {
  // What its row shows, search finds and sort compares: code page 437, one byte a character. It
  // may be longer than a row: it stays whole until the user changes what the row shows.
  std::string text;
  // The entry as a UTF-8 list file (or an ASCII one) holds it, one character for each byte of
  // the text; kept for the save and the hand-back, and carried over where the user edits the text
  // (see ReplaceEntryText). Nothing for a new entry the user typed or captured (unless the
  // capture knew its Unicode) and for the entries of a code page 437 list: the text then is all
  // there is.
  std::optional<std::string> original = std::nullopt;
  friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

// Why a load stopped at a line the list could have held, which the user is told: a line of 1 MiB
// or more, or one that would take the text read past 4 MiB. That line and all after it are carried
// over by the save but never shown. Lines past the capacity and text after an end-of-file mark
// stay unread without a word, as the list file's read form has it.
enum class LoadStop { kNone, kLineTooLong, kListTooBig };

// How a list file writes its text. A file with no byte above 127, and a new one, has not chosen
// yet: the first save that holds another character chooses by the user's locale.
enum class ListEncoding { kAscii, kCp437, kUtf8 };

// What this pop-up knows of the list file: its stamp (nothing when there was no file) and a hash
// of the bytes its load read (those before List::unread_from), which tells a rewrite of the same
// size within one tick of the file system's clock.
struct ListFileSight {
  std::optional<FileStamp> stamp;
  std::uint64_t hash = 0;
  friend bool operator==(const ListFileSight&, const ListFileSight&) = default;
};

// The list of one pop-up. Entries are numbered 0 to capacity; entry 0 exists but is never used.
struct List {
  std::vector<ListEntry> entries;
  int capacity = 0;
  int count = 1;  // entries 1..count are the lines of the list

  // Where the part of the file that the last load left unread begins: the bytes after the last
  // line it loaded (lines beyond the capacity or beyond what a load reads at most; a 0x1A and
  // whatever follows it). Not part of the list and never held in memory, but carried from the file
  // into the save after the list, so a save never drops them.
  std::uint64_t unread_from = 0;
  // How the file ends its lines, and so how the save ends them: CR LF, or LF for a file a Linux
  // tool wrote.
  std::string line_end = "\r\n";
  LoadStop load_stop = LoadStop::kNone;
  // False once a failure cut a load short: the rest of the file is unknown, so this list must not
  // replace it.
  bool load_complete = true;
  // The list file as this pop-up read it or found it missing (or left it after a failed save of
  // its own); nothing when the pop-up never read it (it was hidden, or could not be opened).
  // Another session may save the file meanwhile.
  std::optional<ListFileSight> loaded_from;
  ListEncoding encoding = ListEncoding::kAscii;
  // The user's locale speaks UTF-8: a list that has not chosen its encoding becomes UTF-8.
  bool utf8_locale = false;

  // The text of entry n. Code that gives an entry a new text stores a whole entry (At) or calls
  // ReplaceEntryText, so that no original outlives the text it belongs to.
  std::string& Entry(int n) { return At(n).text; }
  const std::string& Entry(int n) const { return At(n).text; }
  ListEntry& At(int n) { return entries[static_cast<std::size_t>(n)]; }
  const ListEntry& At(int n) const { return entries[static_cast<std::size_t>(n)]; }
};

// The editor's position, shared by the pop-up, the editor and search. A new position is the
// editor's home: entry 1 on the window's top row, cursor in column 0.
struct EditorPosition {
  int entry = 1;   // current entry
  int row = 3;     // screen row of the current entry
  int column = 0;  // 0-based cursor column in the entry
};

// Where the editor starts over whenever the pop-up chooses its entry anew: after a load, a sort,
// a failure. A call that starts on the top row redraws the whole window.
inline constexpr EditorPosition kEditorHome{};

}  // namespace tambrix
