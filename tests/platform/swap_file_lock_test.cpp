#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/swap_file.h"
#include "platform/test_drives.h"

namespace tambrix {
namespace {

using testing_support::TempFolder;
using testing_support::TestDrives;

// Two sessions whose swap files are the same host file (the same drive C:): the second cannot
// install, and the first keeps its image whole.
TEST(SwapFileLockTest, ASecondSessionCannotTakeAFileThatIsInUse) {
  TempFolder folder;
  const DriveMap drives = TestDrives(folder);
  DosFiles first_files(drives);
  DosFiles second_files(drives);
  std::optional<SwapFile> first;
  first.emplace(first_files, "C:\\TAMBRIX.SWP", "first image", 64);

  try {
    SwapFile second(second_files, "C:\\tambrix.swp", "second image", 64);
    FAIL() << "the second session took the swap file";
  } catch (const DosError& error) {
    EXPECT_EQ(error, DosError{dos_error::kSharingViolation});
  }
  EXPECT_EQ(first->Read(0), "first image");

  first->Delete();
  first.reset();
  SwapFile later(second_files, "C:\\TAMBRIX.SWP", "later image", 64);
  EXPECT_EQ(later.Read(0), "later image");
  later.Delete();
}

// A file left by a session that was killed holds no lock and is taken over.
TEST(SwapFileLockTest, AFileLeftBehindIsTakenOver) {
  TempFolder folder;
  const DriveMap drives = TestDrives(folder);
  DosFiles files(drives);
  testing_support::WriteBytes(drives.Root('C') / "TAMBRIX.SWP", "stale");
  SwapFile swap(files, "C:\\TAMBRIX.SWP", "image", 64);
  EXPECT_EQ(swap.Read(0), "image");
  swap.Delete();
}

}  // namespace
}  // namespace tambrix
