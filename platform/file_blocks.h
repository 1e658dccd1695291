#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tambrix {

// Work on host files in blocks, so that a file of any size passes through a bounded buffer.

inline constexpr std::size_t kBlockBytes = 64 * 1024;

// Hands the bytes [from, from + length) of the file open at `fd` to `take` block by block, with
// each block's offset from `from`; `take` returns false to stop early. Holes are handed as blocks of
// zeros without being read. Moves the file's position. Throws DosError when a read fails or the
// file ends before the range does.
void ForEachBlock(int fd, std::uint64_t from, std::uint64_t length,
                  const std::function<bool(std::string_view block, std::uint64_t offset)>& take);

bool AllZero(std::string_view block);

// Writes all of bytes at a position; false (errno set) when it cannot.
bool WriteAllAt(int fd, std::string_view bytes, off_t at);

// Writes a block at a position where other bytes may stand: a block of zeros becomes a hole where
// the file system can make one, so a sparse file stays sparse. False (errno set) when it cannot.
bool WriteBlockOver(int fd, std::string_view block, off_t at);

// Makes a rename or a new name in the folder durable; file systems that cannot sync a folder are
// left alone.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace tambrix
