#include "platform/save_recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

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

// A save of the same file through another of its names (a hard link in another folder) waits for
// the running one to end before it takes the recovery file's place, rather than failing or writing
// over the file alongside it.
TEST_F(SaveRecoveryTest, ASaveThroughAnotherNameWaitsForTheRunningOne) {
  WriteBytes(file, "old");
  fs::create_directory(tmp / "other");
  fs::create_hard_link(file, tmp / "other/list.dat");
  // The other save runs in a process of its own, started before this one's recovery file exists
  // (a child would share its descriptor, and with it the lock), and begins when told.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t other = fork();
  if (other == 0) {
    close(go[1]);
    char start = 0;
    if (read(go[0], &start, 1) != 1) _exit(2);
    const int its_fd = open((tmp / "other/list.dat").c_str(), O_RDWR);
    try {
      SaveRecovery its(tmp / "other/list.dat", its_fd, state);
    } catch (const DosError&) {
      _exit(1);
    }
    _exit(0);
  }
  close(go[0]);
  const int fd = open(file.c_str(), O_RDWR);
  std::optional<SaveRecovery> running(std::in_place, file, fd, state);
  ASSERT_EQ(write(go[1], "!", 1), 1);
  close(go[1]);
  usleep(200'000);
  int status = 0;
  EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "did not wait";
  running.reset();
  close(fd);
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tambrix
