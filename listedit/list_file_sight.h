#pragma once

#include <optional>
#include <string_view>

#include "listedit/list.h"
#include "platform/dos_files.h"

namespace tambrix {

// Whether another writer changed the list file since this pop-up saw it. Every terminal runs a
// session of its own over the same list file, so a save first asks whether it would overwrite
// what another session saved.

// The file open under the handle, as a load saw it: its stamp and the hash of all its bytes.
// Reads the file again from its start.
ListFileSight SightThroughHandle(DosFiles& files, int handle);

// The list file as it is now: nothing when it cannot be read.
std::optional<ListFileSight> CurrentListFileSight(DosFiles& files, std::string_view path);

// When the directory search finds no list file at the pop-up: with nothing at all under the
// name the pop-up knows there was none, and a file that appears later was saved by another
// writer. A hidden file, or anything else the search does not count, stays unknown.
void NoteMissingListFile(DosFiles& files, std::string_view path, List& list);

// After a failed save of this pop-up: what the file now is counts as seen, so the next save does
// not take the pop-up's own attempt (which may have put the old bytes back, with new times) for
// another writer's. A list that never saw its file stays so.
void NoteListFileAfterFailedSave(DosFiles& files, std::string_view path, List& list);

// Whether the list file is no longer what this pop-up read (or found missing): its stamp, or
// when that is the same, the hash of its bytes differs. False when the pop-up never read the
// file: it cannot tell another writer's change from what was there before. Read failures throw
// their Failure.
bool ListFileChangedSinceLoad(DosFiles& files, std::string_view path, const List& list);

}  // namespace tambrix
