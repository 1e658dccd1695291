#include "platform/save_recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_blocks.h"
#include "platform/test_drives.h"
#include "support/interrupted_save.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::DieWhileSaving;
using testing_support::FolderListing;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

struct SaveRecoveryTest : ::testing::Test {
  TempFolder tmp;
  fs::path file = tmp / "list.dat";
  fs::path state = tmp / "state";
};

TEST_F(SaveRecoveryTest, TheNextReaderPutsTheOldBytesBackOrKeepsTheNewOnesWhenTheyWereWhole) {
  WriteBytes(file, "the old list, a little longer");
  ASSERT_TRUE(DieWhileSaving(file, "the new list", state));
  ASSERT_EQ(FolderListing(state).size(), 1U);
  std::optional<std::string> said = FinishInterruptedSave(file, state).said;
  ASSERT_TRUE(said);
  EXPECT_NE(said->find("back as it was"), std::string::npos) << *said;
  EXPECT_EQ(ReadBytes(file), "the old list, a little longer");
  EXPECT_TRUE(FolderListing(state).empty());
  EXPECT_FALSE(FinishInterruptedSave(file, state).said) << "said once";

  ASSERT_TRUE(DieWhileSaving(file, "the new list", state, true));
  said = FinishInterruptedSave(file, state).said;
  ASSERT_TRUE(said);
  EXPECT_NE(said->find("new contents stay"), std::string::npos) << *said;
  EXPECT_EQ(ReadBytes(file), "the new list");
  EXPECT_TRUE(FolderListing(state).empty());
}

// Another session's save that is still running holds its recovery file locked: a reader leaves it
// and the file alone.
TEST_F(SaveRecoveryTest, ASaveStillRunningIsLeftAlone) {
  WriteBytes(file, "old");
  const int fd = open(file.c_str(), O_RDWR);
  {
    SaveRecovery running(file, fd, state);
    WriteAllAt(fd, "ne", 0);
    EXPECT_FALSE(FinishInterruptedSave(file, state).said);
    EXPECT_EQ(ReadBytes(file), "ned");
    EXPECT_EQ(FolderListing(state).size(), 1U);
    running.PutBack(fd);
  }
  close(fd);
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_TRUE(FolderListing(state).empty());
}

}  // namespace
}  // namespace tambrix
