/*
 * Moves host file bytes in bounded blocks, in both directions. ForEachBlock reads a range through
 * one buffer of at most kBlockBytes and hands holes over as zeros without reading them.
 * WriteBlockOver turns a zero block into a punched hole and otherwise falls back to WriteAllAt, so
 * a sparse file stays sparse. SyncFolder makes a folder's new or renamed entries durable.
 */
#include "platform/file_blocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_error.h"

namespace tambrix {

void ForEachBlock(int fd, std::uint64_t from, std::uint64_t length,
                  const std::function<bool(std::string_view block, std::uint64_t offset)>& take) {
  struct stat info {};
  if (fstat(fd, &info) != 0) throw DosErrorFromErrno(errno, HostOperation::kRead);
  // The size is taken once, so the range is checked against the file as it stood when the call
  // began.
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // The buffer is no larger than the range: a 10-byte range allocates 10 bytes, not 64 KiB. Zeros
  // has the same length, so any hole piece fits in it.
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(length, kBlockBytes)), '\0');
  const std::string zeros(block.size(), '\0');
  for (std::uint64_t done = 0; done < length;) {
    const std::uint64_t at = from + done;
    if (at >= size) throw DosErrorFromErrno(EIO, HostOperation::kRead);
    auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, block.size()));
    // A hole, where the file system tells of one, is zeros that need no reading.
    const off_t data = lseek(fd, static_cast<off_t>(at), SEEK_DATA);
    // SEEK_DATA landing past `at` means `at` lies in a hole that ends there. ENXIO means no data
    // follows, so the hole runs to the end of the file. Any other answer falls through to a plain
    // read.
    if (data > static_cast<off_t>(at) || (data < 0 && errno == ENXIO)) {
      const std::uint64_t hole_end = data < 0 ? size : static_cast<std::uint64_t>(data);
      // Example: at 100, data found at 4196 and want 65536 give a hole piece of 4096 zero bytes.
      want = static_cast<std::size_t>(std::min<std::uint64_t>(want, hole_end - at));
      if (!take(std::string_view(zeros).substr(0, want), done)) return;
      done += want;
      continue;
    }
    const ssize_t got = pread(fd, block.data(), want, static_cast<off_t>(at));
    // An interrupted read is tried again at the same offset, since done has not moved.
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file ended before the range did, reported as EIO.
    if (got <= 0) throw DosErrorFromErrno(got < 0 ? errno : EIO, HostOperation::kRead);
    if (!take(std::string_view(block).substr(0, static_cast<std::size_t>(got)), done)) return;
    done += static_cast<std::uint64_t>(got);
  }
}

bool AllZero(std::string_view block) {
  // Each byte equals the one after it, and the first is zero.
  return block.empty() ||
         (block.front() == '\0' && std::memcmp(block.data(), block.data() + 1, block.size() - 1) == 0);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t put = pwrite(fd, bytes.data(), bytes.size(), at);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return true;
}

bool WriteBlockOver(int fd, std::string_view block, off_t at) {
  if (AllZero(block) &&
      fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(block.size())) == 0) {
    return true;
  }
  return WriteAllAt(fd, block, at);
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is left unsynced, and fsync's result is not checked.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace tambrix
