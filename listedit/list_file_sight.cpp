#include "listedit/list_file_sight.h"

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

std::uint64_t HashFrom(DosFiles& files, int handle) {
  std::uint64_t hash = kFnvOffset;
  files.Seek(handle, 0);
  for (std::string chunk; !(chunk = files.Read(handle, kChunk)).empty();) {
    for (char c : chunk) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
  }
  return hash;
}

ListFileSight SightOfPath(DosFiles& files, std::string_view path) {
  DosFile file(files, path, OpenMode::kRead);
  const ListFileSight sight = SightThroughHandle(files, file.handle());
  file.Close();
  return sight;
}

}  // namespace

ListFileSight SightThroughHandle(DosFiles& files, int handle) {
  return ListFileSight{.stamp = files.Stamp(handle), .hash = HashFrom(files, handle)};
}

void NoteMissingListFile(DosFiles& files, std::string_view path, List& list) {
  if (!files.Stamp(path)) list.loaded_from = ListFileSight{};
}

std::optional<ListFileSight> CurrentListFileSight(DosFiles& files, std::string_view path) {
  if (!files.Stamp(path)) return ListFileSight{};
  try {
    return SightOfPath(files, path);
  } catch (const DosError&) {
    return std::nullopt;
  }
}

void NoteListFileAfterFailedSave(DosFiles& files, std::string_view path, List& list) {
  if (list.loaded_from) list.loaded_from = CurrentListFileSight(files, path);
}

bool ListFileChangedSinceLoad(DosFiles& files, std::string_view path, const List& list) {
  if (!list.loaded_from) return false;
  const std::optional<FileStamp> stamp = files.Stamp(path);
  if (stamp != list.loaded_from->stamp) return true;
  if (!stamp) return false;
  try {
    return SightOfPath(files, path).hash != list.loaded_from->hash;
  } catch (const DosError& error) {
    throw Failure{FailureCode(error)};
  }
}

}  // namespace tambrix
