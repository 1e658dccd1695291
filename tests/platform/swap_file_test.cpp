#include "platform/swap_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/swap_file_trouble.h"
#include "platform/test_drives.h"
#include "support/capabilities.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::FolderListing;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

struct SwapFileTest : testing::Test {
  TempFolder folder;
  const DriveMap drives = TestDrives(folder);
  const fs::path c = drives.Root('C');
  DosFiles files{drives};
};

TEST(NumberedSwapNameTest, TheSequenceKeepsTheDriveAndEightThreeNames) {
  EXPECT_EQ(NumberedSwapName("C:\\TAMBRIX.SWP", 0), "C:\\TAMBRIX.SWP");
  EXPECT_EQ(NumberedSwapName("C:\\TAMBRIX.SWP", 1), "C:\\TAMBRIX.S01");
  EXPECT_EQ(NumberedSwapName("D:\\TAMBRIX.SWP", 99), "D:\\TAMBRIX.S99");
  EXPECT_EQ(NumberedSwapName("C:\\SUB.DIR\\SWAP", 7), "C:\\SUB.DIR\\SWAP.S07");
}

// Each living session holds its own name, the next free one; one that ends frees its name for
// the next session, and the others keep their images whole.
TEST_F(SwapFileTest, SessionsTakeTheNextFreeNameAndKeepTheirImages) {
  std::vector<std::unique_ptr<SwapFile>> sessions;
  for (int i = 0; i < 3; ++i) {
    sessions.push_back(
        std::make_unique<SwapFile>(files, "C:\\TAMBRIX.SWP", "image " + std::to_string(i), 64));
  }
  EXPECT_EQ(sessions[0]->name(), "C:\\TAMBRIX.SWP");
  EXPECT_EQ(sessions[1]->name(), "C:\\TAMBRIX.S01");
  EXPECT_EQ(sessions[2]->name(), "C:\\TAMBRIX.S02");

  sessions[1].reset();
  EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"TAMBRIX.S02", "TAMBRIX.SWP"}));
  SwapFile next(files, "C:\\TAMBRIX.SWP", "next", 64);
  EXPECT_EQ(next.name(), "C:\\TAMBRIX.S01");
  EXPECT_EQ(sessions[0]->Read(0), "image 0");
  EXPECT_EQ(sessions[2]->Read(0), "image 2");
  EXPECT_EQ(next.Read(0), "next");
}

TEST_F(SwapFileTest, WhenEveryNameIsHeldTheSessionIsRefused) {
  std::vector<std::unique_ptr<SwapFile>> sessions;
  for (int i = 0; i < kSwapNames; ++i) {
    sessions.push_back(std::make_unique<SwapFile>(files, "C:\\TAMBRIX.SWP", "image", 64));
  }
  EXPECT_EQ(sessions.back()->name(), "C:\\TAMBRIX.S99");
  try {
    SwapFile refused(files, "C:\\TAMBRIX.SWP", "image", 64);
    FAIL() << "took " << refused.name();
  } catch (const SwapFileRefused& refused) {
    EXPECT_EQ(refused.name, "C:\\TAMBRIX.SWP");
    EXPECT_EQ(refused.error, DosError{dos_error::kSharingViolation});
  }
  EXPECT_EQ(FolderListing(c).size(), static_cast<std::size_t>(kSwapNames));
}

// Whatever a dead session, or anyone, left under the name is not written through: the name is
// freed and a new file made, and what a link led to stays as it was.
TEST_F(SwapFileTest, WhatIsLeftUnderTheNameIsReplacedNeverWrittenThrough) {
  WriteBytes(c / "tambrix.dat", "the list\r\n");
  const std::vector<std::function<void()>> leftovers = {
      [&] { WriteBytes(c / "TAMBRIX.SWP", "stale"); },
      [&] { fs::create_symlink("tambrix.dat", c / "TAMBRIX.SWP"); },
      [&] { fs::create_symlink(c / "gone", c / "TAMBRIX.SWP"); },
      [&] { fs::create_hard_link(c / "tambrix.dat", c / "TAMBRIX.SWP"); },
      [&] { WriteBytes(c / "tambrix.swp", "stale in another case"); },
  };
  for (std::size_t i = 0; i < leftovers.size(); ++i) {
    SCOPED_TRACE(i);
    leftovers[i]();
    {
      SwapFile swap(files, "C:\\TAMBRIX.SWP", "image", 64);
      EXPECT_EQ(swap.name(), "C:\\TAMBRIX.SWP");
      EXPECT_EQ(swap.Read(0), "image");
      struct stat info {};
      ASSERT_EQ(lstat((c / "TAMBRIX.SWP").c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_nlink, 1u);
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(ReadBytes(c / "tambrix.dat"), "the list\r\n");
    EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"tambrix.dat"}));
  }
}

// A name that no longer leads to our file, because someone put a link or another file there, is
// a swap failure, and the file in its place is neither written nor deleted.
TEST_F(SwapFileTest, AReplacedFileIsNotOurs) {
  WriteBytes(c / "tambrix.dat", "the list\r\n");
  SwapFile swap(files, "C:\\TAMBRIX.SWP", "image", 64);
  fs::remove(c / "TAMBRIX.SWP");
  fs::create_symlink("tambrix.dat", c / "TAMBRIX.SWP");
  EXPECT_THROW(swap.Write(0, "more"), SwapError);
  EXPECT_THROW(swap.Read(0), SwapError);
  swap.Delete();
  EXPECT_TRUE(fs::is_symlink(c / "TAMBRIX.SWP"));
  EXPECT_EQ(ReadBytes(c / "tambrix.dat"), "the list\r\n");
}

// What no session made and no session may remove holds its name: a folder, or another user's file
// in a folder that keeps it for them. The name is passed over, the next one taken, and the thing
// left as it is; where nothing is left to take, the first such name and what holds it are the cause.
TEST_F(SwapFileTest, ANameHeldByAFolderOrAnotherUsersFileIsPassedOver) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> put;
    SwapNameHeld held;
  } cases[] = {
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, SwapNameHeld::kByFolder},
      {"another user's file in a sticky folder",
       [&](const fs::path& at) {
         WriteBytes(at, "theirs");
         ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
       },
       SwapNameHeld::kByOthersFile},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    if (t.held == SwapNameHeld::kByOthersFile && geteuid() != 0) continue;  // needs chown
    testing_support::WithoutCapabilities ordinary_user({CAP_FOWNER});
    for (const std::string& name : FolderListing(c)) fs::remove_all(c / name);
    if (t.held == SwapNameHeld::kByOthersFile) {  // a folder like /tmp, someone else's, that keeps each file
                                                  // for its owner
      fs::permissions(c, fs::perms::all | fs::perms::sticky_bit);
      ASSERT_EQ(chown(c.c_str(), 65534, 65534), 0);
    }
    t.put(c / "TAMBRIX.SWP");
    {
      SwapFile swap(files, "C:\\TAMBRIX.SWP", "image", 64);
      EXPECT_EQ(swap.name(), "C:\\TAMBRIX.S01");
      EXPECT_EQ(swap.passed_over(),
                (std::vector<std::pair<std::string, SwapNameHeld>>{{"C:\\TAMBRIX.SWP", t.held}}));
      EXPECT_EQ(swap.Read(0), "image");
    }
    EXPECT_EQ(FolderListing(c), std::vector<std::string>{"TAMBRIX.SWP"}) << "left as it was";
    for (int number = 1; number < kSwapNames; ++number) t.put(c / NumberedSwapName("TAMBRIX.SWP", number));
    try {
      SwapFile refused(files, "C:\\TAMBRIX.SWP", "image", 64);
      FAIL() << "took " << refused.name();
    } catch (const SwapFileRefused& refused) {
      EXPECT_EQ(refused.name, "C:\\TAMBRIX.SWP");
      EXPECT_EQ(refused.held, t.held);
    }
    ASSERT_EQ(chown(c.c_str(), geteuid(), getegid()), 0);
    fs::permissions(c, fs::perms::owner_all);
  }
}

TEST_F(SwapFileTest, EachCauseHasItsOwnLine) {
  const std::string prefix = "tambrix: cannot create D:\\TAMBRIX.SWP: ";
  const struct {
    DosError error;
    SwapNameHeld held;
    std::string line;
  } cases[] = {
      {{dos_error::kInvalidDrive},
       SwapNameHeld::kNot,
       "drive D: is not mapped to a folder (set TAMBRIX_DRIVE_D)"},
      {DosError::Critical(critical_error::kNotReady), SwapNameHeld::kNot,
       "drive D: is mapped to a folder that is missing or is no folder (check TAMBRIX_DRIVE_D)"},
      {DosError::Critical(critical_error::kWriteProtected), SwapNameHeld::kNot,
       "drive D: is on a read-only file system (map drive D: elsewhere with TAMBRIX_DRIVE_D)"},
      {{dos_error::kAccessDenied},
       SwapNameHeld::kNot,
       "drive D: is not writable, or a read-only file is in the way"},
      {{dos_error::kPathNotFound}, SwapNameHeld::kNot, "its folder does not exist on drive D:"},
      {{dos_error::kDiskFull}, SwapNameHeld::kNot, "the disk is full (free some space on drive D:)"},
      {{dos_error::kTooManyOpenFiles},
       SwapNameHeld::kNot,
       "too many files are open (raise the limit with ulimit -n)"},
      {{dos_error::kSharingViolation},
       SwapNameHeld::kBySession,
       "all 100 swap names (TAMBRIX.SWP, TAMBRIX.S01 to TAMBRIX.S99) are in use by other Tambrix sessions "
       "(end one of them)"},
      {{dos_error::kAccessDenied},
       SwapNameHeld::kByFolder,
       "a folder has that name (move it away), and no later swap name is free either"},
      {{dos_error::kAccessDenied},
       SwapNameHeld::kByOthersFile,
       "another user's file has that name and may not be removed (ask them to remove it), and no later swap "
       "name is free either"},
      {{dos_error::kGeneralFailure}, SwapNameHeld::kNot, "DOS error 31"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SwapFileTrouble(drives, {.name = "D:\\TAMBRIX.SWP", .error = c.error, .held = c.held}),
              prefix + c.line);
  }
  EXPECT_EQ(SwapFileTrouble(drives, {.name = "C:\\TAMBRIX.SWP", .error = {dos_error::kAccessDenied}}),
            "tambrix: cannot create C:\\TAMBRIX.SWP: the folder " + c.native() +
                " is not writable, or a read-only file is in the way");
}

}  // namespace
}  // namespace tambrix
