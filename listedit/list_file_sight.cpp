/*
 * Records and checks what this pop-up knows of its list file: a sight pairs the file's stamp with
 * an FNV-1a hash of the bytes a load read. ListFileChangedSinceLoad compares both against the file
 * as it is now, hashing the same number of bytes (list.unread_from), so a rewrite of the same size
 * within one clock tick still shows as a change. ListFileAsLoadFinds runs a throwaway load to
 * learn what another writer's file would give; CurrentListFile turns its failures into an empty
 * result, which a failed save then stores as the list's sight.
 */
#include "listedit/list_file_sight.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "listedit/list_file.h"
#include "platform/failure.h"

namespace tambrix {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// FNV-1a, 64 bits: enough to tell one state of a small text file from another.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325;
constexpr std::uint64_t kFnvPrime = 0x100000001B3;

// Seeks to 0 first and stops early at the end of the file, so a file shorter than `read` yields
// the hash of what it holds.
std::uint64_t HashOfStart(DosFiles& files, int handle, std::uint64_t read) {
  std::uint64_t hash = kFnvOffset;
  files.Seek(handle, 0);
  for (std::uint64_t left = read; left > 0;) {
    const std::string chunk =
        files.Read(handle, static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk)));
    if (chunk.empty()) break;
    for (char c : chunk) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    left -= chunk.size();
  }
  return hash;
}

}  // namespace

ListFileSight SightThroughHandle(DosFiles& files, int handle, std::uint64_t read) {
  return ListFileSight{.stamp = files.Stamp(handle), .hash = HashOfStart(files, handle, read)};
}

ListFileNow ListFileAsLoadFinds(DosFiles& files, std::string_view path, int capacity) {
  if (!files.Stamp(path)) return ListFileNow{.sight = ListFileSight{}, .unread_from = 0};
  List current;
  ResetList(current, capacity);
  EditorPosition ignored;
  LoadList(files, path, current, ignored);
  return ListFileNow{.sight = current.loaded_from, .unread_from = current.unread_from};
}

ListFileNow CurrentListFile(DosFiles& files, std::string_view path, int capacity) {
  try {
    return ListFileAsLoadFinds(files, path, capacity);
  } catch (const Failure&) {
    return {};
  }
}

void TakeListFileAsRead(List& list, const ListFileNow& now) {
  list.loaded_from = now.sight;
  list.unread_from = now.unread_from;
}

void NoteMissingListFile(DosFiles& files, std::string_view path, List& list) {
  if (!files.Stamp(path)) list.loaded_from = ListFileSight{};
}

void NoteListFileAfterFailedSave(DosFiles& files, std::string_view path, List& list) {
  if (list.loaded_from) TakeListFileAsRead(list, CurrentListFile(files, path, list.capacity));
}

bool ListFileChangedSinceLoad(DosFiles& files, std::string_view path, const List& list) {
  if (!list.loaded_from) return false;
  const std::optional<FileStamp> stamp = files.Stamp(path);
  // A differing stamp, including a file that appeared or vanished, counts as a change without any
  // read; a file missing both then and now counts as unchanged.
  if (stamp != list.loaded_from->stamp) return true;
  if (!stamp) return false;
  try {
    DosFile file(files, path, OpenMode::kRead);
    const std::uint64_t hash = HashOfStart(files, file.handle(), list.unread_from);
    file.Close();
    return hash != list.loaded_from->hash;
  } catch (const DosError& error) {
    throw Failure{FailureCode(error)};
  }
}

}  // namespace tambrix
