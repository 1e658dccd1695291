#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "listedit/list.h"
#include "platform/dos_files.h"

namespace tambrix {

// Whether another writer changed the list file since this pop-up saw it. Every terminal runs a
// session of its own over the same list file, so a save first asks whether it would overwrite
// what another session saved.

// The file open under the handle, as a load saw it: its stamp and the hash of its first `read`
// bytes (those the load read). Reads the file again from its start.
ListFileSight SightThroughHandle(DosFiles& files, int handle, std::uint64_t read);

// The list file as a load would find it now: what the load would see of it (no stamp when there
// is no file; nothing when it cannot be read) and where it would stop reading.
struct ListFileNow {
  std::optional<ListFileSight> sight;
  std::uint64_t unread_from = 0;
};

// The same, with read failures thrown as their Failure.
ListFileNow ListFileAsLoadFinds(DosFiles& files, std::string_view path, int capacity);
// The same, with nothing in sight where the file cannot be read.
ListFileNow CurrentListFile(DosFiles& files, std::string_view path, int capacity);

// Takes the file as found for the one the list was read from: a save then checks against it and
// carries its unread rest.
void TakeListFileAsRead(List& list, const ListFileNow& now);

// When the directory search finds no list file at the pop-up: with nothing at all under the
// name the pop-up knows there was none, and a file that appears later was saved by another
// writer. A hidden file, or anything else the search does not count, stays unknown.
void NoteMissingListFile(DosFiles& files, std::string_view path, List& list);

// After a failed save of this pop-up: what the file now is counts as seen, so the next save does
// not take the pop-up's own attempt (which may have put the old bytes back, with new times) for
// another writer's. A list that never saw its file stays so.
void NoteListFileAfterFailedSave(DosFiles& files, std::string_view path, List& list);

// Whether the list file is no longer what this pop-up read (or found missing): its stamp, or
// when that is the same, the hash of the bytes the load read differs (what it left unread is
// carried over by the save as it then stands). False when the pop-up never read the file: it
// cannot tell another writer's change from what was there before. Read failures throw their
// Failure.
bool ListFileChangedSinceLoad(DosFiles& files, std::string_view path, const List& list);

}  // namespace tambrix
