#include "platform/drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/test_drives.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

DosError ErrorOf(const DriveMap& drives, std::string_view path) {
  try {
    drives.Resolve(path);
  } catch (const DosError& error) {
    return error;
  }
  ADD_FAILURE() << path << " resolved";
  return {};
}

TEST(DriveMapTest, DriveCIsCreatedOwnerOnlyBelowTheDataHomeOnFirstUse) {
  TempFolder tmp;
  const fs::path expected = tmp / "home/.local/share/tambrix/drive_c";
  DriveMap drives = TestDrives(tmp);
  EXPECT_FALSE(fs::exists(expected));
  EXPECT_EQ(drives.Root('c'), expected);
  struct stat st;
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  DriveMap xdg = TestDrives(tmp, {{"XDG_DATA_HOME", (tmp / "data").native()}});
  EXPECT_EQ(xdg.Root('C'), tmp / "data/tambrix/drive_c");
  // A relative XDG_DATA_HOME is not valid and is passed over.
  DriveMap relative = TestDrives(tmp, {{"XDG_DATA_HOME", "data"}});
  EXPECT_EQ(relative.Root('C'), expected);
}

TEST(DriveMapTest, DrivesComeFromVariablesAndFoldersOrDoNotExist) {
  TempFolder tmp;
  fs::create_directories(tmp / "elsewhere");
  fs::create_directories(tmp / "home/.local/share/tambrix/drive_e");
  DriveMap drives = TestDrives(tmp, {{"TAMBRIX_DRIVE_C", (tmp / "elsewhere").native()},
                                     {"TAMBRIX_DRIVE_D", (tmp / "elsewhere").native()},
                                     {"TAMBRIX_DRIVE_G", (tmp / "gone").native()}});
  EXPECT_EQ(drives.Root('C'), tmp / "elsewhere");
  EXPECT_EQ(drives.Root('d'), tmp / "elsewhere");
  EXPECT_EQ(drives.Root('E'), tmp / "home/.local/share/tambrix/drive_e");
  EXPECT_EQ(drives.Root('Z'), fs::path("/"));
  EXPECT_FALSE(fs::exists(tmp / "home/.local/share/tambrix/drive_c"));  // C: is mapped elsewhere

  const DosError invalid_drive{dos_error::kInvalidDrive};
  const DosError not_ready = DosError::Critical(critical_error::kNotReady);
  EXPECT_EQ(ErrorOf(drives, "F:\\X"), invalid_drive);
  EXPECT_EQ(ErrorOf(drives, "A:\\X"), invalid_drive);
  EXPECT_EQ(ErrorOf(drives, "1:\\X"), invalid_drive);
  EXPECT_EQ(ErrorOf(drives, "G:\\X"), not_ready);  // mapped, but the folder is not there

  DriveMap homeless(FixedEnvironment({}), "/");
  EXPECT_EQ(ErrorOf(homeless, "C:\\X"), not_ready);
  EXPECT_EQ(ErrorOf(homeless, "E:\\X"), invalid_drive);
}

TEST(DriveMapTest, NamesMatchWithoutCaseAndNewNamesKeepTheirCase) {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  const fs::path c = drives.Root('C');
  fs::create_directories(c / "Sub");
  WriteBytes(c / "Sub/List.Dat", "x");

  EXPECT_EQ(drives.Resolve("C:\\SUB\\LIST.DAT"), c / "Sub/List.Dat");
  EXPECT_EQ(drives.Resolve("c:/sub/list.dat"), c / "Sub/List.Dat");
  EXPECT_EQ(drives.Resolve("C:\\\\sub\\.\\List.dat"), c / "Sub/List.Dat");  // "C:\" + "\" + name
  EXPECT_EQ(drives.Resolve("C:\\sub\\New.TXT"), c / "Sub/New.TXT");
  EXPECT_EQ(drives.Resolve("C:\\sub\\..\\tambrix.dat"), c / "tambrix.dat");
  EXPECT_EQ(drives.Resolve("C:\\"), c);
  EXPECT_EQ(drives.Resolve("Z:\\"), fs::path("/"));
  EXPECT_EQ(ErrorOf(drives, "C:\\missing\\file"), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(ErrorOf(drives, "C:\\sub\\list.dat\\x"), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(ErrorOf(drives, std::string_view("C:\\a\0b", 6)), DosError{dos_error::kPathNotFound});
}

TEST(DriveMapTest, FolderPathsThatLeaveTheirDriveAreRefused) {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  const fs::path c = drives.Root('C');
  fs::create_directories(tmp / "outside");
  WriteBytes(tmp / "outside/secret", "x");
  fs::create_directories(c / "inner");
  fs::create_directory_symlink(tmp / "outside", c / "out");
  fs::create_symlink(tmp / "outside/secret", c / "secret.lnk");
  fs::create_directory_symlink(c / "inner", c / "in");

  EXPECT_EQ(ErrorOf(drives, "C:\\..\\x"), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(ErrorOf(drives, "C:\\inner\\..\\..\\x"), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(ErrorOf(drives, "C:\\out\\secret"), DosError{dos_error::kAccessDenied});
  EXPECT_EQ(drives.Resolve("C:\\in\\x"), c / "inner/x");  // a link that stays inside is followed
  // Z: is the whole host: the same folder is reachable there.
  EXPECT_EQ(drives.Resolve("Z:" + (c / "out/secret").native()), tmp / "outside/secret");
}

// A file kept elsewhere (a dotfiles layout) through a link in the drive: the link is followed
// wherever it points, through a chain of links and to a target still to be made. In a folder
// that others may write to, only a link of this user or of the folder's owner is followed.
TEST(DriveMapTest, ALinkInTheLastPlaceIsFollowedWhereverItPointsUnlessPlantedByAnother) {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  const fs::path c = drives.Root('C');
  fs::create_directories(tmp / "dotfiles");
  WriteBytes(tmp / "dotfiles/list", "x");
  fs::create_symlink(tmp / "dotfiles/list", c / "list.lnk");
  fs::create_symlink("list.lnk", c / "chain.lnk");
  fs::create_symlink(tmp / "dotfiles/new", c / "new.lnk");
  fs::create_symlink("loop.lnk", c / "loop.lnk");
  EXPECT_EQ(drives.Resolve("C:\\LIST.LNK"), tmp / "dotfiles/list");
  EXPECT_EQ(drives.Resolve("C:\\chain.lnk"), tmp / "dotfiles/list");
  EXPECT_EQ(drives.Resolve("C:\\new.lnk"), tmp / "dotfiles/new");
  EXPECT_EQ(ErrorOf(drives, "C:\\loop.lnk"), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(drives.Locate("C:\\list.lnk"), c / "list.lnk");

  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
  const uid_t stranger = 4242;
  fs::create_directories(c / "shared");
  chmod((c / "shared").c_str(), 01777);
  fs::create_symlink(tmp / "dotfiles/list", c / "shared/mine.lnk");
  fs::create_symlink(tmp / "dotfiles/list", c / "shared/planted.lnk");
  ASSERT_EQ(lchown((c / "shared/planted.lnk").c_str(), stranger, stranger), 0);
  EXPECT_EQ(drives.Resolve("C:\\shared\\mine.lnk"), tmp / "dotfiles/list");
  EXPECT_EQ(ErrorOf(drives, "C:\\shared\\planted.lnk"), DosError{dos_error::kAccessDenied});
  // The same link in a folder of the stranger's own, or in one nobody else may write to, is theirs to make.
  ASSERT_EQ(chown((c / "shared").c_str(), stranger, stranger), 0);
  EXPECT_EQ(drives.Resolve("C:\\shared\\planted.lnk"), tmp / "dotfiles/list");
  chmod((c / "shared").c_str(), 0755);
  ASSERT_EQ(chown((c / "shared").c_str(), 0, 0), 0);
  EXPECT_EQ(drives.Resolve("C:\\shared\\planted.lnk"), tmp / "dotfiles/list");
}

TEST(DriveMapTest, CurrentDirectoryIsOnTheDriveThatHoldsItAndRelativeNamesFollowIt) {
  TempFolder tmp;
  const fs::path c = TestDrives(tmp).Root('C');
  fs::create_directories(c / "Work");

  EXPECT_EQ(TestDrives(tmp, {}, c).CurrentDirectory(), "C:\\");
  DriveMap in_work = TestDrives(tmp, {}, c / "Work");
  EXPECT_EQ(in_work.CurrentDirectory(), "C:\\Work");
  EXPECT_EQ(in_work.Resolve("tambrix.dat"), c / "Work/tambrix.dat");
  EXPECT_EQ(in_work.Resolve("C:tambrix.dat"), c / "Work/tambrix.dat");
  EXPECT_EQ(in_work.Resolve("..\\x"), c / "x");
  EXPECT_EQ(in_work.Resolve("\\x"), c / "x");
  EXPECT_EQ(in_work.Resolve("Z:x"), fs::path("/x"));  // another drive: from its root

  // Outside every mapped drive the host path shows on Z:, and resolves back to itself.
  DriveMap outside = TestDrives(tmp, {}, tmp.path);
  std::string expected = "Z:" + tmp.path.native();
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(outside.CurrentDirectory(), expected);
  EXPECT_EQ(outside.Resolve(outside.CurrentDirectory() + "\\tambrix.dat"), tmp / "tambrix.dat");
  EXPECT_EQ(TestDrives(tmp, {}, "/").CurrentDirectory(), "Z:\\");
}

}  // namespace
}  // namespace tambrix
