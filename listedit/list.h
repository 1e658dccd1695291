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

// The list of one pop-up. Entries are numbered 0 to capacity; entry 0 exists but is never used.
// Entries are code page 437 byte strings.
struct List {
  std::vector<std::string> entries;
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
  // False once a failure cut a load short: the rest of the file is unknown, so this list must not
  // replace it.
  bool load_complete = true;
  // The list file as the load found it; nothing when there was none to load. Another session
  // may save the file meanwhile.
  std::optional<FileStamp> loaded_from;

  std::string& Entry(int n) { return entries[static_cast<std::size_t>(n)]; }
  const std::string& Entry(int n) const { return entries[static_cast<std::size_t>(n)]; }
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
