/*
 * Holds an exclusive flock on a file's folder for the object's life, finding the folder through
 * the DriveMap; any failure leaves nothing held instead of throwing.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tambrix {

namespace {

// The host folder of a DOS path; none where the path names no place.
std::filesystem::path FolderOf(const DriveMap& drives, std::string_view dos_path) {
  try {
    // The parent of the resolved path, so a file that does not exist yet still locks the folder it
    // would go in.
    return drives.Resolve(dos_path).parent_path();
  } catch (const DosError&) {
    return {};
  }
}

}  // namespace

FolderLock::FolderLock(const DriveMap& drives, std::string_view dos_path)
    : FolderLock(FolderOf(drives, dos_path)) {}

FolderLock::FolderLock(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int result;
  do {
    // Waits while another holder has the lock, and tries again when a signal cuts the wait short.
    result = flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd_);
    fd_ = -1;
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tambrix
