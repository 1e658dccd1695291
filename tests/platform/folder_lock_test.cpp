/*
 * Tests that a FolderLock holds an exclusive flock on the folder of a DOS file name for its whole
 * life. FolderFree probes the lock through a separate open with a non-blocking exclusive flock. A
 * name whose folder or drive is missing holds nothing.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/test_drives.h"

namespace tambrix {
namespace {

using testing_support::TempFolder;
using testing_support::TestDrives;

// Whether another holder could take the folder's lock now, without waiting.
bool FolderFree(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  // errno is saved before close, which could change it.
  const int error = errno;
  close(fd);
  // Any failure other than EWOULDBLOCK means the probe itself broke, not that the folder is held.
  EXPECT_TRUE(free || error == EWOULDBLOCK);
  return free;
}

TEST(FolderLockTest, HoldsTheListFilesFolderForItsLifeAndMissingFoldersHoldNothing) {
  TempFolder tmp;
  const DriveMap drives = TestDrives(tmp);
  std::optional<FolderLock> lock;
  lock.emplace(drives, "C:\\tambrix.dat");  // the file need not exist
  EXPECT_TRUE(lock->held());
  EXPECT_FALSE(FolderFree(drives.Root('C')));
  // Destroying the lock releases the folder at once.
  lock.reset();
  EXPECT_TRUE(FolderFree(drives.Root('C')));

  EXPECT_FALSE(FolderLock(drives, "C:\\no\\such\\tambrix.dat").held());
  EXPECT_FALSE(FolderLock(drives, "Q:\\tambrix.dat").held());
}

}  // namespace
}  // namespace tambrix
