#include "platform/save_recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_blocks.h"

namespace tambrix {
namespace fs = std::filesystem;

namespace {

// The recovery file: this header, then the old bytes (holes kept). The header is written last, so
// a file without it was cut short before the save touched anything.
struct Header {
  std::array<char, 16> magic{};
  char state = 0;
  std::array<char, 7> reserved{};
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t old_size = 0;
  std::array<char, 16> spare{};
};
static_assert(sizeof(Header) == 64);

constexpr std::array<char, 16> kMagic = {'T', 'a', 'm', 'b', 'r', 'i', 'x', ' ',
                                         'r', 'e', 'c', 'o', 'v', 'e', 'r', 'y'};
constexpr char kWriting = 'W';  // the new bytes may be partly written: the old ones go back
constexpr char kWritten = 'D';  // the new bytes are whole on the disk
constexpr off_t kStateAt = offsetof(Header, state);
constexpr off_t kDataAt = sizeof(Header);

std::string RecoveryName(dev_t device, ino_t inode) {
  return ".tambrix-recovery-" + std::to_string(device) + "-" + std::to_string(inode);
}

// A recovery file of ours is in the way of a new one: a save of the same file through another of its
// names is running. Waits until that save ends; false when it is not ours to wait for, or stays after
// it (a save that died, whose old bytes could not be put back).
bool WaitForRunningSave(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  const bool ended = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                     flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink == 0;
  if (fd >= 0) close(fd);
  errno = EEXIST;
  return ended;
}

// A new recovery file under the path, owner-only and locked; -1 (errno set) when the folder takes
// none. A reader in another session may find the file before it is locked, take it for one that a
// crash cut short and remove it; the lock waits for that reader, and the file is made again.
// Where files cannot be locked, saves go on without.
int CreateIn(const fs::path& path) {
  for (;;) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST && WaitForRunningSave(path)) continue;
    struct stat info {};
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || fstat(fd, &info) != 0 || info.st_nlink > 0) return fd;
    close(fd);
  }
}

// Tambrix's state folder, made owner-only when it is new, where it is a folder of this user's that
// nobody else may write to: there no one else can put a file in a recovery file's place.
bool OwnStateFolder(const fs::path& folder) {
  if (folder.empty()) return false;
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  mkdir(folder.c_str(), 0700);
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What stands under a recovery file's name.
struct Candidate {
  int fd = -1;            // a recovery file of ours that no running save holds, opened and locked
  bool stranger = false;  // something this user did not make, or a link: never used
};

Candidate OpenIdleRecovery(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) return {.stranger = true};
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return {};
  }
  return {.fd = fd};
}

bool ReadHeader(int fd, Header& header) {
  return pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
         header.magic == kMagic;
}

// Puts the old bytes held by the recovery file `from` back into `to`; false when it cannot.
bool CopyBack(int from, int to, std::uint64_t old_size) {
  try {
    bool written = true;
    ForEachBlock(from, kDataAt, old_size, [&](std::string_view block, std::uint64_t offset) {
      written = WriteBlockOver(to, block, static_cast<off_t>(offset));
      return written;
    });
    return written && ftruncate(to, static_cast<off_t>(old_size)) == 0 && fsync(to) == 0;
  } catch (const DosError&) {
    return false;
  }
}

// Copies the old bytes of the file open at `from` into the new recovery file `to`, then its header,
// each flushed. Throws DosError: a full disk as a full disk, whatever part of it did not fit.
void Fill(int to, int from, const Header& header) {
  bool written = true;
  ForEachBlock(from, 0, header.old_size, [&](std::string_view block, std::uint64_t offset) {
    written = AllZero(block) || WriteAllAt(to, block, kDataAt + static_cast<off_t>(offset));
    return written;
  });
  if (!written || ftruncate(to, kDataAt + static_cast<off_t>(header.old_size)) != 0 || fsync(to) != 0 ||
      !WriteAllAt(to, std::string_view(reinterpret_cast<const char*>(&header), sizeof header), 0) ||
      fsync(to) != 0) {
    throw DosErrorFromErrno(errno, HostOperation::kWrite);
  }
}

}  // namespace

SaveRecovery::SaveRecovery(const fs::path& target, int fd, const fs::path& state_folder) {
  struct stat info {};
  if (fstat(fd, &info) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  old_size_ = static_cast<std::uint64_t>(info.st_size);
  const std::string name = RecoveryName(info.st_dev, info.st_ino);
  const bool own = OwnStateFolder(state_folder);
  path_ = (own ? state_folder : target.parent_path()) / name;
  fd_ = CreateIn(path_);
  // A state folder that takes no new files (a home on a read-only file system) leaves the file's own.
  if (fd_ < 0 && own && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    path_ = target.parent_path() / name;
    fd_ = CreateIn(path_);
  }
  if (fd_ < 0) throw DosErrorFromErrno(errno, HostOperation::kOpen);
  const Header header{
      .magic = kMagic, .state = kWriting, .device = info.st_dev, .inode = info.st_ino, .old_size = old_size_};
  try {
    Fill(fd_, fd, header);
  } catch (const DosError&) {
    close(fd_);
    unlink(path_.c_str());
    throw;
  }
  SyncFolder(path_.parent_path());
}

SaveRecovery::~SaveRecovery() {
  if (!keep_) unlink(path_.c_str());
  close(fd_);
}

void SaveRecovery::ForEachOldBlock(std::uint64_t from, std::uint64_t length,
                                   const std::function<bool(std::string_view, std::uint64_t)>& take) const {
  ForEachBlock(fd_, kDataAt + from, length, take);
}

void SaveRecovery::MarkWritten() {
  const char state = kWritten;
  if (!WriteAllAt(fd_, std::string_view(&state, 1), kStateAt) || fdatasync(fd_) != 0) {
    throw DosErrorFromErrno(errno, HostOperation::kWrite);
  }
}

void SaveRecovery::PutBack(int fd) noexcept { keep_ = !CopyBack(fd_, fd, old_size_); }

InterruptedSave FinishInterruptedSave(const fs::path& target, const fs::path& state_folder) {
  InterruptedSave found;
  struct stat info {};
  if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return found;
  const std::string name = RecoveryName(info.st_dev, info.st_ino);
  for (const fs::path& folder : {state_folder, target.parent_path()}) {
    if (folder.empty()) continue;
    const fs::path path = folder / name;
    const Candidate candidate = OpenIdleRecovery(path);
    if (candidate.stranger) found.strangers.push_back(path);
    if (candidate.fd < 0 || found.said) {
      if (candidate.fd >= 0) close(candidate.fd);
      continue;
    }
    const int recovery = candidate.fd;
    Header header;
    if (!ReadHeader(recovery, header) || header.device != info.st_dev || header.inode != info.st_ino) {
      unlink(path.c_str());  // cut short before the save wrote anything over the file
    } else if (header.state == kWritten) {
      unlink(path.c_str());
      found.said = "tambrix: a save of " + target.native() +
                   " was interrupted after it had written the file whole; the new contents stay";
    } else {
      const int fd = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0 && CopyBack(recovery, fd, header.old_size)) {
        unlink(path.c_str());
        found.said = "tambrix: a save of " + target.native() +
                     " was interrupted; the file is back as it was before that save";
      } else {
        found.said = "tambrix: a save of " + target.native() +
                     " was interrupted, and its old contents cannot be put back now; they are kept in " +
                     path.native();
      }
      if (fd >= 0) close(fd);
    }
    close(recovery);
  }
  return found;
}

}  // namespace tambrix
