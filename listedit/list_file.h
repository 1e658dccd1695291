#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listedit/list.h"
#include "platform/dos_files.h"

namespace tambrix {

// Failure codes of the list and its file.
namespace failure {
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDiskFull = 61;
// Ours: AppendEntry on a list that has reached its capacity stores nothing.
inline constexpr int kListFull = 250;
// Ours: the list of a load that a failure cut short would replace a file it never read whole.
inline constexpr int kListNotFullyRead = 251;
}  // namespace failure

// Discards all entries and creates entries 0 to capacity, all empty; entry count 1.
void ResetList(List& list, int capacity = kListCapacity);

// Whether the directory search finds the list file as an ordinary file. Any failure of the search
// (no such file, folder or drive, a drive that is not ready) counts as no file, without a message.
bool ListFileExists(DosFiles& files, std::string_view path);

// Reads the list file into the list: at most the capacity's number of lines, each in the text read
// form, or at LF ends for a file that holds LFs and no CR at all, and at most 4 MiB of text in
// lines of less than 1 MiB (a line that would go beyond either is not read, nor any after it).
// Entry count := lines read; the editor starts on entry 1, row 3, column 0. A failure leaves the
// entries read so far and the entry count as it was. Where the load stopped is kept in the list
// (list.unread_from) for the next save, and a stop at a line too long or too much text as its
// LoadStop; the rest is never held in memory. The text read is then
// decoded by its encoding (list_text.h), and the file's stamp and the hash of the bytes read are
// noted (list_file_sight.h).
void LoadList(DosFiles& files, std::string_view path, List& list, EditorPosition& position);

// Writes entries 1 to the entry count in the list's encoding (see list_text.h), each followed by
// the line end the loaded file used (CR LF for a new file), then what the load left unread,
// carried from the file in blocks as it stands.
// The old file stays whole until the new one is complete on the disk; a failure leaves it as it
// was. Refused (kListNotFullyRead) for a list whose load a failure cut short.
void SaveList(DosFiles& files, std::string_view path, const List& list);

// What the pop-up tells the user when the load stopped short (see LoadStop): nothing for a load
// that read all it could.
std::optional<std::string> LoadStopMessage(LoadStop stop);

// Add and Mark at pop-up: fills a lone empty entry 1, or adds the captured text (see CapturedText)
// as a new last entry and makes it the current entry. The entry is what CapturedEntry makes of it
// for this list. On a full list nothing is stored and it fails with kListFull.
void AppendEntry(List& list, EditorPosition& position, const ListEntry& captured);

// The number of the last non-empty entry among 1 to the capacity; 1 when all are empty.
int CountEntries(const List& list);

// The failure code for a DOS error number, and for a critical-error number.
int FailureCodeForDosError(int dos_error);
int FailureCodeForCriticalError(int critical_error);
// For a failed file service: by its critical-error number when it met one, else by its DOS error;
// a disk that fills up while written data goes out to it counts as a short write (disk full).
int FailureCode(const DosError& error);

// The message HandleFailure shows for a failure code.
std::string FailureMessage(int code);

}  // namespace tambrix
