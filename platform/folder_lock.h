#pragma once

#include <filesystem>
#include <string_view>

#include "platform/drives.h"

namespace tambrix {

// An advisory lock (flock) on the folder that holds a file, held for the object's life: every
// session that locks the folder of the same file waits for the others. A save replaces the file
// with a new one, so a lock on the file itself would be left behind on the old one; the folder
// stays. Where the folder cannot be locked (no such folder, a file system without locks) nothing
// is held and nobody waits: the work that follows meets its own errors.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  // The folder of a DOS path.
  FolderLock(const DriveMap& drives, std::string_view dos_path);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tambrix
