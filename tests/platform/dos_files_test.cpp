/*
 * Tests DosFiles, which opens, reads, writes, searches and sets attributes on files named by DOS
 * paths on drives mapped onto host folders. The fixture makes a temporary folder, a DriveMap over
 * it, a FaultyDisk over the drives that can cap free space, and a DosFiles using both. Each test
 * writes host files under the C: root and reaches them through "C:\..." names. The tests cover
 * text line reading, binary update mode, which entries a search finds, attributes held in
 * permission bits and the user.DOSATTRIB extended attribute, refusals as DOS errors, saves that
 * replace the old file only on close, and the errno-to-DOS error table.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <tuple>
#include <utility>

#include "platform/test_drives.h"
#include "support/capabilities.h"
#include "support/faulty_disk.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using testing_support::FolderListing;
using testing_support::KeepsExtendedAttributes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

// Members are built in declaration order, and each initializer uses the ones above it: drives
// needs tmp, disk needs drives, and files needs both.
struct DosFilesTest : ::testing::Test {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  FaultyDisk disk{drives};
  DosFiles files{drives, disk};
  fs::path c = drives.Root('C');

  // Keeps the permission bits together with the setuid, setgid and sticky bits, and drops the file
  // type.
  mode_t Mode(const fs::path& file) {
    struct stat st;
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  // Returns the DosError that the operation throws. If nothing is thrown, it records a test
  // failure and returns a default DosError.
  DosError ErrorOf(auto operation) {
    try {
      operation();
    } catch (const DosError& error) {
      return error;
    }
    ADD_FAILURE() << "no DOS error";
    return {};
  }
};

// Reads lines until AtEnd, then checks that one more ReadLine returns no value rather than an
// empty line.
std::vector<std::string> Lines(DosFiles& files, int handle) {
  std::vector<std::string> lines;
  while (!files.AtEnd(handle)) lines.push_back(files.ReadLine(handle).value());
  EXPECT_FALSE(files.ReadLine(handle).has_value());
  return lines;
}

// The expected lines show the text rules. A CR, or CR LF, ends a line, but a lone LF stays in the
// text ("Y\nZ"). A final break adds no empty line. A 0x1A byte ends the file. The 100,000-byte
// lines check that no length cap applies.
TEST_F(DosFilesTest, ReadLineFollowsTheTextReadForm) {
  const std::string long_line(100'000, 'x');
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"X\rY\nZ\r\nW", {"X", "Y\nZ", "W"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\n\r\n", {"A\n"}},
      {"\n", {"\n"}},
      {"A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"\x1A"
       "A",
       {}},
      {"", {}},
      {"  // x | y  \r\n", {"  // x | y  "}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
  };
  for (const auto& c : cases) {
    WriteBytes(this->c / "T.DAT", c.bytes);
    int handle = files.Open("C:\\t.dat", OpenMode::kRead);
    // Only the first 20 bytes go into the failure message, so the long case stays readable.
    EXPECT_EQ(Lines(files, handle), c.lines) << testing::PrintToString(c.bytes.substr(0, 20));
    files.Close(handle);
  }
}

TEST_F(DosFilesTest, UpdateModeReadsWritesAndSeeksInBinary) {
  // The configurator's patch: one byte far beyond the end of a missing file.
  int handle = files.Open("C:\\TAMBRIX.EXE", OpenMode::kUpdate);
  // The file does not exist yet. Writing one byte at offset 68512 makes it 68513 bytes long.
  files.Seek(handle, 68512);
  EXPECT_EQ(files.Write(handle, "E"), 1u);
  files.Close(handle);
  std::string bytes = ReadBytes(c / "TAMBRIX.EXE");
  ASSERT_EQ(bytes.size(), 68513u);
  EXPECT_EQ(bytes.back(), 'E');

  WriteBytes(c / "B.BIN", std::string("ab\x1A\r\ncd", 7));
  handle = files.Open("C:\\B.BIN", OpenMode::kUpdate);
  EXPECT_EQ(files.ReadLine(handle), std::string("ab\x1A", 3));  // no end-of-file byte in binary
  // ReadLine consumed "ab\x1A\r\n", five bytes, so X replaces the 'c' at offset 5.
  EXPECT_EQ(files.Write(handle, "X"), 1u);                      // written where reading stopped
  EXPECT_FALSE(files.AtEnd(handle));
  EXPECT_EQ(files.Read(handle, 100), "d");
  files.Seek(handle, 1);
  // Rereading from offset 1 shows that the X took the place of 'c' and that the file did not grow.
  EXPECT_EQ(files.Read(handle, 100), std::string("b\x1A\r\nXd", 6));
  EXPECT_TRUE(files.AtEnd(handle));
  files.Close(handle);
}

TEST_F(DosFilesTest, DirectorySearchFindsOrdinaryFilesOnly) {
  WriteBytes(c / "Plain.DAT", "12345");
  WriteBytes(c / "ro.dat", "");
  fs::permissions(c / "ro.dat", fs::perms::owner_read | fs::perms::group_read);
  WriteBytes(c / ".dot.dat", "");
  fs::create_directory(c / "folder.dat");

  // The search matches the name without regard to case and reports the host's spelling,
  // "Plain.DAT".
  std::optional<FoundFile> found = files.FindFile("C:\\PLAIN.DAT");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Plain.DAT");
  EXPECT_EQ(found->size, 5u);
  EXPECT_EQ(found->attributes, 0);
  ASSERT_TRUE(files.FindFile("C:\\RO.DAT"));
  // The read-only attribute comes from the missing owner write bit.
  EXPECT_EQ(files.FindFile("C:\\RO.DAT")->attributes, attribute::kReadOnly);
  EXPECT_FALSE(files.FindFile("C:\\.dot.dat"));
  EXPECT_FALSE(files.FindFile("C:\\folder.dat"));
  EXPECT_FALSE(files.FindFile("C:\\none.dat"));
  // A device on the Z: drive is not an ordinary file, so the search finds nothing rather than an
  // error.
  EXPECT_FALSE(files.FindFile("Z:\\dev\\null"));
  // A missing folder and an unknown drive throw, while a missing file only yields no result.
  EXPECT_EQ(ErrorOf([&] { files.FindFile("C:\\nofolder\\x.dat"); }), DosError{dos_error::kPathNotFound});
  EXPECT_EQ(ErrorOf([&] { files.FindFile("Q:\\x.dat"); }), DosError{dos_error::kInvalidDrive});

  if (!KeepsExtendedAttributes(c)) GTEST_SKIP() << "no extended attributes here";
  WriteBytes(c / "hidden.dat", "");
  WriteBytes(c / "system.dat", "");
  files.SetAttributes("C:\\hidden.dat", attribute::kHidden);
  files.SetAttributes("C:\\system.dat", attribute::kSystem | attribute::kReadOnly);
  EXPECT_FALSE(files.FindFile("C:\\hidden.dat"));
  EXPECT_FALSE(files.FindFile("C:\\system.dat"));
}

TEST_F(DosFilesTest, AttributesLiveInPermissionsAndTheWineExtendedAttribute) {
  WriteBytes(c / "a.dat", "");
  fs::permissions(c / "a.dat", fs::perms(0664));
  files.SetAttributes("C:\\A.DAT", attribute::kReadOnly);
  // Setting read-only clears every write bit, so 0664 becomes 0444.
  EXPECT_EQ(Mode(c / "a.dat"), 0444u);
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), attribute::kReadOnly);
  files.SetAttributes("C:\\A.DAT", 0);
  // Clearing read-only restores only the owner's write bit, giving 0644 rather than the old 0664.
  EXPECT_EQ(Mode(c / "a.dat"), 0644u);
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), 0);
  EXPECT_EQ(files.GetAttributes("C:\\"), attribute::kDirectory);

  if (!KeepsExtendedAttributes(c)) GTEST_SKIP() << "no extended attributes here";
  files.SetAttributes("C:\\A.DAT", attribute::kHidden | attribute::kSystem);
  char value[16] = {};
  // The value is hex text, "0x6", stored as three bytes with no trailing NUL.
  ASSERT_EQ(getxattr((c / "a.dat").c_str(), "user.DOSATTRIB", value, sizeof value), 3);
  EXPECT_STREQ(value, "0x6");
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), attribute::kHidden | attribute::kSystem);
  // Samba writes the same text followed by a binary record.
  const char samba[] = "0x22\0\3\0\3\0\0\0\x11";
  ASSERT_EQ(setxattr((c / "a.dat").c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0), 0);
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), attribute::kHidden | attribute::kArchive);
  // Read-only is taken away before, and given after, the extended attribute is written.
  files.SetAttributes("C:\\A.DAT", attribute::kSystem | attribute::kReadOnly);
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), attribute::kSystem | attribute::kReadOnly);
  files.SetAttributes("C:\\A.DAT", 0);
  EXPECT_EQ(files.GetAttributes("C:\\a.dat"), 0);
  // Setting attributes to 0 removes the extended attribute entirely, so getxattr fails with -1.
  EXPECT_EQ(getxattr((c / "a.dat").c_str(), "user.DOSATTRIB", value, sizeof value), -1);
}

TEST_F(DosFilesTest, WritingIsRefusedWhereDosRefusesIt) {
  WriteBytes(c / "ro.dat", "keep");
  fs::permissions(c / "ro.dat", fs::perms(0444));
  fs::create_directory(c / "dir.dat");
  mkfifo((c / "fifo.dat").c_str(), 0600);
  const DosError denied{dos_error::kAccessDenied};

  // The read-only attribute holds even where the host would let the user write (root).
  for (OpenMode mode : {OpenMode::kWrite, OpenMode::kUpdate, OpenMode::kReplace}) {
    EXPECT_EQ(ErrorOf([&] { files.Open("C:\\ro.dat", mode); }), denied);
  }
  // Deleting a read-only file is refused too, and the next check shows its text is unchanged.
  EXPECT_EQ(ErrorOf([&] { files.Delete("C:\\ro.dat"); }), denied);
  EXPECT_EQ(ReadBytes(c / "ro.dat"), "keep");
  // Folders and devices are not files; a FIFO must not hang the open.
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\dir.dat", OpenMode::kRead); }), denied);
  // The FIFO is refused for reading and for writing, so the open returns instead of waiting for
  // another end.
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\fifo.dat", OpenMode::kRead); }), denied);
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\fifo.dat", OpenMode::kWrite); }), denied);
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\none.dat", OpenMode::kRead); }),
            DosError{dos_error::kFileNotFound});
  EXPECT_EQ(ErrorOf([&] { files.Delete("C:\\none.dat"); }), DosError{dos_error::kFileNotFound});

  int handle = files.Open("C:\\new.dat", OpenMode::kWrite);
  // A handle opened for writing cannot be read, and a read handle cannot be written.
  EXPECT_EQ(ErrorOf([&] { files.ReadLine(handle); }), denied);
  files.Close(handle);
  handle = files.Open("C:\\new.dat", OpenMode::kRead);
  EXPECT_EQ(ErrorOf([&] { files.Write(handle, "x"); }), denied);
  files.Close(handle);
  // A handle that is already closed is reported as invalid rather than being ignored.
  EXPECT_EQ(ErrorOf([&] { files.Close(handle); }), DosError{dos_error::kInvalidHandle});

  if (!KeepsExtendedAttributes(c)) GTEST_SKIP() << "no extended attributes here";
  WriteBytes(c / "hidden.dat", "keep");
  files.SetAttributes("C:\\hidden.dat", attribute::kHidden);
  // A hidden file cannot be opened for writing or replacement, and its contents stay as they were.
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\hidden.dat", OpenMode::kWrite); }), denied);
  EXPECT_EQ(ErrorOf([&] { files.Open("C:\\hidden.dat", OpenMode::kReplace); }), denied);
  EXPECT_EQ(ReadBytes(c / "hidden.dat"), "keep");
}

TEST_F(DosFilesTest, ReplacementTakesTheOldFilesPlaceOnlyWhenClosed) {
  WriteBytes(c / "List.dat", "old");
  fs::permissions(c / "List.dat", fs::perms(0640));
  const bool xattrs = KeepsExtendedAttributes(c);
  if (xattrs) setxattr((c / "List.dat").c_str(), "user.DOSATTRIB", "0x20", 4, 0);

  int handle = files.Open("C:\\LIST.DAT", OpenMode::kReplace);
  EXPECT_EQ(files.Write(handle, "new contents"), 12u);
  // Flushing succeeds, but the new text is still in a separate file, so the old name still reads
  // "old".
  EXPECT_TRUE(files.Flush(handle));
  EXPECT_EQ(ReadBytes(c / "List.dat"), "old");
  // Abandoning drops the new text and leaves no extra file in the folder.
  files.Abandon(handle);
  EXPECT_EQ(ReadBytes(c / "List.dat"), "old");
  EXPECT_EQ(FolderListing(c), std::vector<std::string>{"List.dat"});

  handle = files.Open("C:\\LIST.DAT", OpenMode::kReplace);
  files.Write(handle, "new contents");
  files.Close(handle);
  EXPECT_EQ(ReadBytes(c / "List.dat"), "new contents");
  EXPECT_EQ(FolderListing(c), std::vector<std::string>{"List.dat"});
  // After Close, the new file has the old file's mode 0640 and, where extended attributes work,
  // its archive attribute.
  EXPECT_EQ(Mode(c / "List.dat"), 0640u);
  if (xattrs) {
    EXPECT_EQ(files.GetAttributes("C:\\list.dat"), attribute::kArchive);
  }

  // A list file that is a link to a file in the drive stays a link; its target is replaced.
  fs::rename(c / "List.dat", c / "real.dat");
  fs::create_symlink("real.dat", c / "List.dat");
  {
    DosFile file(files, "C:\\list.dat", OpenMode::kReplace);
    files.Write(file.handle(), "via link");
    file.Close();
  }
  EXPECT_TRUE(fs::is_symlink(c / "List.dat"));
  EXPECT_EQ(ReadBytes(c / "real.dat"), "via link");
  {
    // The DosFile goes out of scope without Close, which drops the write just as Abandon does.
    DosFile dropped(files, "C:\\list.dat", OpenMode::kReplace);
    files.Write(dropped.handle(), "dropped");
  }
  EXPECT_EQ(ReadBytes(c / "real.dat"), "via link");
  // Neither the closed nor the dropped replacement leaves a temporary file behind.
  EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"List.dat", "real.dat"}));
}

// Replaces the file's text through the DOS name C:\<name>, as a save does.
void Replace(DosFiles& files, const std::string& name, const std::string& text) {
  DosFile file(files, "C:\\" + name, OpenMode::kReplace);
  // ASSERT in a void helper only returns from the helper, so the calling test goes on after a
  // failure here.
  ASSERT_EQ(files.Write(file.handle(), text), text.size());
  ASSERT_TRUE(files.Flush(file.handle()));
  file.Close();
}

// The inode number shows whether a save wrote over the same file or put a new one in its place.
ino_t Inode(const fs::path& file) {
  struct stat st;
  EXPECT_EQ(stat(file.c_str(), &st), 0);
  return st.st_ino;
}

// A user attribute that DosFiles itself never sets must also carry over to the new file.
TEST_F(DosFilesTest, ReplacementKeepsEveryExtendedAttribute) {
  WriteBytes(c / "list.dat", "old");
  if (!KeepsExtendedAttributes(c)) GTEST_SKIP() << "no extended attributes here";
  ASSERT_EQ(setxattr((c / "list.dat").c_str(), "user.DOSATTRIB", "0x20", 4, 0), 0);
  ASSERT_EQ(setxattr((c / "list.dat").c_str(), "user.note", "kept", 4, 0), 0);
  Replace(files, "list.dat", "new");
  EXPECT_EQ(ReadBytes(c / "list.dat"), "new");
  char value[16] = {};
  EXPECT_EQ(getxattr((c / "list.dat").c_str(), "user.note", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  EXPECT_EQ(files.GetAttributes("C:\\list.dat"), attribute::kArchive);
}

// An access ACL in the kernel's form: version 2, then (tag, permissions, id) for the owner, one
// more user (uid 4242, read), the owning group, the mask and others.
std::string AccessAcl() {
  std::string acl;
  // Appends the value little-endian, using the given number of bytes.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  // An id of ~0u marks the entries that name no particular user or group.
  for (auto [tag, permissions, id] :
       {std::tuple{0x01u, 6u, ~0u}, std::tuple{0x02u, 4u, 4242u}, std::tuple{0x04u, 4u, ~0u},
        std::tuple{0x10u, 6u, ~0u}, std::tuple{0x20u, 4u, ~0u}}) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return acl;
}

TEST_F(DosFilesTest, ReplacementKeepsTheAccessControlList) {
  WriteBytes(c / "list.dat", "old");
  const std::string acl = AccessAcl();
  // If the host refuses to store the list at all, the test cannot run and is skipped.
  if (setxattr((c / "list.dat").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no access control lists here";
  }
  Replace(files, "list.dat", "new");
  // The buffer is larger than the list so the whole value fits. It is then cut to the length
  // getxattr reports.
  std::string kept(acl.size() + 16, '\0');
  const ssize_t length =
      getxattr((c / "list.dat").c_str(), "system.posix_acl_access", kept.data(), kept.size());
  ASSERT_GT(length, 0);
  kept.resize(static_cast<std::size_t>(length));
  EXPECT_EQ(kept, acl);
  EXPECT_EQ(ReadBytes(c / "list.dat"), "new");
}

// With a second hard link, the save writes into the same inode, so both names see each text. The
// longer, shorter and empty texts check that old bytes do not remain past the new end.
TEST_F(DosFilesTest, ReplacementOfAFileWithOtherLinksWritesOverItForAllItsNames) {
  WriteBytes(c / "list.dat", "the old text");
  fs::create_hard_link(c / "list.dat", c / "other.dat");
  const ino_t inode = Inode(c / "list.dat");
  for (const std::string text : {"a longer text than the old one", "short", ""}) {
    SCOPED_TRACE(text);
    Replace(files, "list.dat", text);
    EXPECT_EQ(ReadBytes(c / "list.dat"), text);
    EXPECT_EQ(ReadBytes(c / "other.dat"), text);
    EXPECT_EQ(Inode(c / "list.dat"), inode);
  }
  EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"list.dat", "other.dat"}));
}

TEST_F(DosFilesTest, ReplacementInAFolderThatTakesNoNewFilesWritesOverTheFile) {
  WriteBytes(c / "list.dat", "the old text");
  // Mode 0555 stops any new entry in C:, so the save cannot make a separate file there.
  fs::permissions(c, fs::perms(0555));
  {
    // Without the file access override even root obeys the folder's mode, so the write-over path
    // is really taken.
    testing_support::WithoutCapabilities ordinary_user(testing_support::kFileAccessOverride);
    Replace(files, "list.dat", "new");
    // A file that is not there yet still cannot be made.
    EXPECT_EQ(ErrorOf([&] { files.Open("C:\\new.dat", OpenMode::kReplace); }).dos_error,
              dos_error::kAccessDenied);
  }
  // The folder's write bit comes back before the listing shows that no temporary file was left.
  fs::permissions(c, fs::perms(0755));
  EXPECT_EQ(ReadBytes(c / "list.dat"), "new");
  EXPECT_EQ(FolderListing(c), std::vector<std::string>{"list.dat"});
}

TEST_F(DosFilesTest, ReplacementKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
  constexpr uid_t kOther = 4242;
  constexpr gid_t kShared = 4243;
  auto owner = [](const fs::path& file) {
    struct stat st;
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return std::pair{st.st_uid, st.st_gid};
  };
  WriteBytes(c / "list.dat", "the old text");
  ASSERT_EQ(chown((c / "list.dat").c_str(), kOther, kShared), 0);
  fs::permissions(c / "list.dat", fs::perms(0664));
  // A save made by root keeps the file's other owner, its group and mode 0664.
  Replace(files, "list.dat", "by root");
  EXPECT_EQ(owner(c / "list.dat"), std::pair(kOther, kShared));
  EXPECT_EQ(Mode(c / "list.dat"), 0664u);

  // A user who may write a shared list but not give a file away: the list keeps its owner.
  fs::permissions(c / "list.dat", fs::perms(0666));
  {
    // Without CAP_CHOWN and CAP_FOWNER, a new file could not be given back to its owner. The save
    // must therefore write over the old file, which keeps its owner.
    testing_support::WithoutCapabilities ordinary_user({CAP_CHOWN, CAP_FOWNER});
    Replace(files, "list.dat", "by another user");
  }
  EXPECT_EQ(ReadBytes(c / "list.dat"), "by another user");
  EXPECT_EQ(owner(c / "list.dat"), std::pair(kOther, kShared));
  EXPECT_EQ(FolderListing(c), std::vector<std::string>{"list.dat"});
}

// New files left by saves that were killed mid-write go at the next save in their folder, as long
// as their writer is gone; a writer that runs may still finish its own.
TEST_F(DosFilesTest, AReplacementRemovesTheLeftoversOfDeadWriters) {
  // The child exits at once and is reaped, so its process id names a writer that is gone.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string gone = ".tambrix-" + std::to_string(dead) + "-3.tmp";
  // The parent of the test process is still running, so its leftover must stay.
  const std::string running = ".tambrix-" + std::to_string(getppid()) + "-1.tmp";
  for (const std::string& name : {gone, running, std::string(".tambrix-x-1.tmp"), std::string("keep.tmp")}) {
    WriteBytes(c / name, "left over");
  }
  fs::create_directory(c / "sub");
  WriteBytes(c / "sub" / gone, "elsewhere");

  DosFile file(files, "C:\\LIST.DAT", OpenMode::kReplace);
  file.Close();
  // Only the dead writer's leftover goes. A name without a numeric process id and an unrelated
  // .tmp file are kept.
  EXPECT_EQ(FolderListing(c),
            (std::vector<std::string>{running, ".tambrix-x-1.tmp", "LIST.DAT", "keep.tmp", "sub"}));
  // Only the folder being saved into is cleared, so the same name in sub is untouched.
  EXPECT_TRUE(fs::exists(c / "sub" / gone));
}

TEST_F(DosFilesTest, AFullDiskStoresWhatFitsAndSaysHowMuch) {
  disk.LimitFreeSpace(10);
  int handle = files.Open("C:\\a.dat", OpenMode::kWrite);
  // With 10 bytes free, all 6 bytes fit. Then 4 of the next 9 fit, and after that none.
  EXPECT_EQ(files.Write(handle, "123456"), 6u);
  EXPECT_EQ(files.Write(handle, "789abcdef"), 4u);
  EXPECT_EQ(files.Write(handle, "x"), 0u);
  files.Close(handle);
  EXPECT_EQ(ReadBytes(c / "a.dat"), "123456789a");
}

TEST_F(DosFilesTest, SwapFileIsHiddenAndOwnerOnly) {
  int handle = files.CreateHidden("C:\\TAMBRIX.SWP");
  EXPECT_EQ(files.Write(handle, "image"), 5u);
  files.Seek(handle, 0);
  EXPECT_EQ(files.Read(handle, 5), "image");
  files.Close(handle);
  // The swap file is readable and writable by its owner only.
  EXPECT_EQ(Mode(c / "TAMBRIX.SWP"), 0600u);
  if (KeepsExtendedAttributes(c)) {
    EXPECT_EQ(files.GetAttributes("C:\\tambrix.swp"), attribute::kHidden);
    EXPECT_FALSE(files.FindFile("C:\\TAMBRIX.SWP"));
  }
  files.Delete("C:\\TAMBRIX.SWP");
  EXPECT_FALSE(fs::exists(c / "TAMBRIX.SWP"));
}

// Each errno maps to a DOS error code, and the two-number entries also carry a critical error. EIO
// depends on the operation: 30/11 for a read, 29/10 for a write and 31/12 otherwise.
TEST(DosErrorFromErrnoTest, HostErrorsBecomeDosAndCriticalErrors) {
  const struct {
    int error;
    HostOperation operation;
    DosError expected;
  } cases[] = {
      {EACCES, HostOperation::kOpen, {5}},      {EPERM, HostOperation::kOther, {5}},
      {EISDIR, HostOperation::kOpen, {5}},      {ENOENT, HostOperation::kOpen, {2}},
      {ENOTDIR, HostOperation::kOpen, {3}},     {ELOOP, HostOperation::kOpen, {3}},
      {EMFILE, HostOperation::kOpen, {4}},      {ENOMEM, HostOperation::kRead, {8}},
      {EBUSY, HostOperation::kOpen, {32}},      {ENOSPC, HostOperation::kWrite, {39}},
      {EDQUOT, HostOperation::kWrite, {39}},    {EROFS, HostOperation::kOpen, {19, 0}},
      {ENXIO, HostOperation::kOpen, {21, 2}},   {ENOMEDIUM, HostOperation::kOpen, {21, 2}},
      {ESTALE, HostOperation::kRead, {21, 2}},  {EMEDIUMTYPE, HostOperation::kOpen, {26, 7}},
      {EBADMSG, HostOperation::kRead, {23, 4}}, {EIO, HostOperation::kRead, {30, 11}},
      {EIO, HostOperation::kWrite, {29, 10}},   {EIO, HostOperation::kOther, {31, 12}},
      {EPROTO, HostOperation::kOther, {31}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.error, c.operation), c.expected) << c.error;
  }
}

}  // namespace
}  // namespace tambrix
