// Saves that a crash cuts short, list files too large to read whole, and list files that are links.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "listedit/list_file.h"
#include "listedit/list_file_sight.h"
#include "platform/failure.h"
#include "platform/test_drives.h"
#include "support/capabilities.h"
#include "support/faulty_disk.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDisk;
using testing_support::FolderListing;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

constexpr char kPath[] = "C:\\tambrix.dat";

std::string Numbered(const std::string& word, int count, int width = 0) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += word + " " + std::to_string(i) + std::string(static_cast<std::size_t>(width), '.') + "\r\n";
  }
  return bytes;
}

struct CrashSafeSaveTest : ::testing::Test {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  DosFiles files{drives};
  fs::path c = drives.Root('C');
  fs::path file = c / "tambrix.dat";
  fs::path state = drives.StateFolder();
  EditorPosition position;

  List Loaded() {
    List list;
    ResetList(list);
    LoadList(files, kPath, list, position);
    return list;
  }
  // The list as the save writes it: its entries in the written form.
  static std::string Written(const List& list) {
    std::string bytes;
    for (int i = 1; i <= list.count; ++i) bytes += list.Entry(i) + "\r\n";
    return bytes;
  }
  // Saves in a child process that SIGKILL ends once `bytes` have gone over the list file; true
  // when it died there, false when the save ended first.
  bool SaveKilledAfter(const List& list, std::uint64_t bytes) {
    const pid_t child = fork();
    if (child == 0) {
      FaultyDisk disk(drives);
      disk.KillAfterWriting(kPath, bytes);
      DosFiles own(drives, disk);
      try {
        SaveList(own, kPath, list);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

// A list with a second name is written over in place. Killed after any number of bytes, the save
// leaves the list that the next reading sees whole: the old one put back, or the new one.
TEST_F(CrashSafeSaveTest, AnInPlaceSaveKilledAnywhereLeavesTheOldListOrTheNewWhole) {
  const std::string old = Numbered("entry", 3'000);
  struct Edit {
    const char* name;
    std::string bytes;
  };
  const Edit edits[] = {
      {"longer", Numbered("a longer entry", 3'100)},
      {"shorter", Numbered("e", 2'000)},
      {"same length, other bytes", Numbered("ENTRY", 3'000)},
  };
  int kills = 0;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    WriteBytes(c / "edited.dat", edit.bytes);
    List fresh;
    ResetList(fresh);
    LoadList(files, "C:\\edited.dat", fresh, position);
    fs::remove(c / "edited.dat");
    for (std::uint64_t at = 0; at < edit.bytes.size(); at += edit.bytes.size() / 25 + 1) {
      SCOPED_TRACE(at);
      WriteBytes(file, old);
      fs::remove(c / "other.dat");
      fs::create_hard_link(file, c / "other.dat");
      ASSERT_TRUE(SaveKilledAfter(fresh, at));
      ++kills;
      const List next = Loaded();
      const std::string read = Written(next);
      EXPECT_TRUE(read == old || read == edit.bytes) << "read " << read.size() << " bytes";
      EXPECT_EQ(ReadBytes(c / "other.dat"), read) << "the second name sees the same file";
      // Said once, and nothing left behind.
      EXPECT_EQ(files.TakeNotices().size(), 1U);
      EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"other.dat", "tambrix.dat"}));
      EXPECT_TRUE(files.TakeNotices().empty());
    }
    // Unharmed, the same save ends with the new list.
    WriteBytes(file, old);
    EXPECT_FALSE(SaveKilledAfter(fresh, edit.bytes.size() * 2));
    EXPECT_EQ(Written(Loaded()), edit.bytes);
  }
  RecordProperty("kills", kills);
}

// A folder that takes no new files keeps the recovery file in tambrix's own state folder.
TEST_F(CrashSafeSaveTest, WhereTheListsFolderTakesNoFilesTheRecoveryFileIsInTheStateFolder) {
  const std::string old = Numbered("entry", 500);
  WriteBytes(file, old);
  fs::permissions(c, fs::perms(0555));
  const List fresh = Loaded();
  List edited = fresh;
  edited.Entry(1) = "changed";
  {
    testing_support::WithoutCapabilities ordinary_user(testing_support::kFileAccessOverride);
    ASSERT_TRUE(SaveKilledAfter(edited, 3));
    EXPECT_EQ(FolderListing(c), std::vector<std::string>{"tambrix.dat"});
    ASSERT_EQ(FolderListing(state).size(), 1U);
    EXPECT_TRUE(FolderListing(state)[0].starts_with(".tambrix-recovery-"));
    EXPECT_EQ(Written(Loaded()), old);
    EXPECT_EQ(files.TakeNotices().size(), 1U);
    EXPECT_TRUE(FolderListing(state).empty());
  }
  fs::permissions(c, fs::perms(0755));
}

// The list has a name in the folders of two drives (hard links). A save through one name is killed
// while it writes over the list; a session that opens the list through the other name finishes that
// save first, and its own save then stands, whichever name the next session reads.
TEST_F(CrashSafeSaveTest, AnInterruptedSaveIsFinishedThroughAnyNameOfTheList) {
  const fs::path d = tmp / "d";
  fs::create_directory(d);
  const DriveMap both = TestDrives(tmp, {{"TAMBRIX_DRIVE_D", d.native()}});
  DosFiles through_d(both);
  const std::string old = Numbered("entry", 3'000);
  WriteBytes(file, old);
  fs::create_hard_link(file, d / "tambrix.dat");

  List edited = Loaded();
  edited.Entry(1) = "changed through C";
  ASSERT_TRUE(SaveKilledAfter(edited, old.size() / 2));

  List other;
  ResetList(other);
  LoadList(through_d, "D:\\tambrix.dat", other, position);
  EXPECT_TRUE(Written(other) == old) << "a torn list was read";
  EXPECT_EQ(through_d.TakeNotices().size(), 1U);
  other.Entry(2) = "saved through D";
  SaveList(through_d, "D:\\tambrix.dat", other);

  const std::string saved = Written(other);
  EXPECT_TRUE(Written(Loaded()) == saved) << "the old list came back over the save through D";
  EXPECT_TRUE(files.TakeNotices().empty());
  EXPECT_TRUE(ReadBytes(d / "tambrix.dat") == saved);
}

// In a folder others may write to, someone puts a file or a link under the name of the list's
// recovery file: it is never used, never stands in the way of a save, and is named once.
TEST_F(CrashSafeSaveTest, WhatOthersPutUnderTheRecoveryNameIsLeftAloneAndNamed) {
  const std::string old = Numbered("entry", 100);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"another user's file",
       [](const fs::path& at) {
         WriteBytes(at, "planted");
         ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
       }},
      {"a link", [&](const fs::path& at) { fs::create_symlink(tmp / "elsewhere", at); }},
  };
  for (const auto& planted : cases) {
    SCOPED_TRACE(planted.name);
    if (std::string(planted.name) == "another user's file" && geteuid() != 0) continue;  // needs chown
    for (const std::string& name : FolderListing(c)) fs::remove(c / name);
    WriteBytes(tmp / "elsewhere", "not a list");
    WriteBytes(file, old);
    fs::create_hard_link(file, c / "other.dat");  // so the save writes over the list in place
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    const fs::path recovery_name =
        c / (".tambrix-recovery-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino));
    planted.plant(recovery_name);

    DosFiles own(drives);
    List list;
    ResetList(list);
    LoadList(own, kPath, list, position);
    list.Entry(1) = "changed";
    SaveList(own, kPath, list);
    EXPECT_EQ(ReadBytes(file), Written(list));
    EXPECT_EQ(ReadBytes(tmp / "elsewhere"), "not a list");
    EXPECT_TRUE(fs::exists(fs::symlink_status(recovery_name)));
    EXPECT_EQ(own.TakeStrangeRecoveryFiles(), std::vector<std::string>{recovery_name.native()});
    LoadList(own, kPath, list, position);
    EXPECT_TRUE(own.TakeStrangeRecoveryFiles().empty()) << "named once";
  }
}

// A save that died just after writing its recovery file, before a byte of the list changed, and
// one that died after the list was whole: neither says anything wrong or changes the list.
TEST_F(CrashSafeSaveTest, ARecoveryFileCutShortIsDroppedSilently) {
  const std::string old = Numbered("entry", 10);
  WriteBytes(file, old);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  const fs::path recovery =
      c / (".tambrix-recovery-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino));
  WriteBytes(recovery, std::string(40, '\0') + old.substr(0, 7));  // no header yet
  EXPECT_EQ(Written(Loaded()), old);
  EXPECT_TRUE(files.TakeNotices().empty());
  EXPECT_FALSE(fs::exists(recovery));
}

// A disk too full for what a save writes, on each route a save takes: the new file beside the list,
// the recovery file of an in-place save, the new bytes over the list itself. Each reads as a full
// disk, and the list stays as it was. The kernel's file-size limit refuses the bytes as a full disk
// does (EFBIG), in a child process of its own.
TEST_F(CrashSafeSaveTest, ADiskTooFullForAnyPartOfTheSaveSaysSo) {
  const std::string old = Numbered("entry", 1'000);
  constexpr std::size_t kRecoveryHeader = 64;
  const struct {
    const char* route;
    bool in_place;
    std::size_t largest_file;
  } routes[] = {
      {"the new file beside the list", false, old.size()},
      {"the recovery file", true, old.size() / 2},
      {"the new bytes over the list", true, old.size() + kRecoveryHeader},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    for (const std::string& name : FolderListing(c)) fs::remove(c / name);
    WriteBytes(file, old);
    if (r.in_place) fs::create_hard_link(file, c / "other.dat");
    List longer = Loaded();
    for (int i = 1; i <= longer.count; ++i) longer.Entry(i) += " and more";
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{r.largest_file, r.largest_file};
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        SaveList(files, kPath, longer);
      } catch (const Failure& failure) {
        _exit(failure.code);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), failure::kDiskFull);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(FolderListing(c).size(), r.in_place ? 2U : 1U) << "nothing left behind";
    EXPECT_TRUE(!fs::exists(state) || FolderListing(state).empty());
  }
}

// A list file of 64 MiB, almost all of it a hole: the load reads only what the list can hold, and
// the save carries the rest over in blocks and leaves the hole a hole, by either route.
TEST_F(CrashSafeSaveTest, AHugeSparseListIsReadOnlyAsFarAsTheListNeedsAndCarriedWhole) {
  constexpr std::uint64_t kSize = 64ULL << 20;
  const std::string head = "one\r\ntwo\r\nthree\r\n";
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "through a new file");
    for (const std::string& name : FolderListing(c)) fs::remove(c / name);
    WriteBytes(file, head);
    ASSERT_EQ(truncate(file.c_str(), kSize), 0);
    if (in_place) fs::create_hard_link(file, c / "other.dat");
    List list = Loaded();
    EXPECT_EQ(list.count, 3);  // the run of zero bytes is one line too long to read
    EXPECT_EQ(list.unread_from, head.size());
    list.Entry(2) = "TWO, longer";
    SaveList(files, kPath, list);
    const std::string saved_head = "one\r\nTWO, longer\r\nthree\r\n";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(info.st_size), kSize - head.size() + saved_head.size());
    EXPECT_LT(info.st_blocks * 512, 4 << 20) << "the hole stays a hole";
    std::ifstream saved(file, std::ios::binary);
    std::string block(saved_head.size(), '\0');
    saved.read(block.data(), static_cast<std::streamsize>(block.size()));
    EXPECT_EQ(block, saved_head);
    block.assign(1 << 20, '\0');
    bool only_zeros = true;
    while (saved.read(block.data(), static_cast<std::streamsize>(block.size())) || saved.gcount() > 0) {
      only_zeros = only_zeros && block.find_first_not_of('\0') == std::string::npos;
    }
    EXPECT_TRUE(only_zeros);
  }
}

// More lines than the list holds, and a line too long to read among them: the lines before it are
// the list, and it and everything after it go back into the file in their place.
TEST_F(CrashSafeSaveTest, LinesBeyondWhatTheLoadReadsKeepTheirPlace) {
  const std::string many = Numbered("line", kListCapacity + 500);
  const std::string huge_line = std::string(5 << 20, 'x') + "\r\n";
  const struct {
    const char* name;
    std::string bytes;
    int count;
  } cases[] = {
      {"beyond the capacity", many, kListCapacity},
      {"a line too long in the middle", Numbered("a", 3) + huge_line + Numbered("b", 3), 3},
      {"lines of LF", "a\nb\n" + std::string(5 << 20, 'y') + "\nc\n", 2},
      {"lines that together pass the most text read", Numbered(std::string(600'000, 'z'), 8), 6},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    WriteBytes(file, t.bytes);
    List list = Loaded();
    EXPECT_EQ(list.count, t.count);
    const std::string first = list.Entry(1);
    list.Entry(1) = first + "!";
    SaveList(files, kPath, list);
    std::string expected = t.bytes;
    expected.insert(first.size(), "!");
    EXPECT_EQ(ReadBytes(file), expected);
  }
}

// A list kept with the user's dotfiles, linked into the drive: read and saved through the link,
// which stays a link.
TEST_F(CrashSafeSaveTest, AListThatIsALinkToAFileElsewhereIsReadAndSavedThroughIt) {
  fs::create_directories(tmp / "dotfiles");
  WriteBytes(tmp / "dotfiles/tambrix.dat", "mine\r\n");
  fs::create_symlink(tmp / "dotfiles/tambrix.dat", file);
  ASSERT_TRUE(ListFileExists(files, kPath));
  List list = Loaded();
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.Entry(1), "mine");
  list.Entry(2) = "added";
  list.count = 2;
  EXPECT_FALSE(ListFileChangedSinceLoad(files, kPath, list));
  SaveList(files, kPath, list);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadBytes(tmp / "dotfiles/tambrix.dat"), "mine\r\nadded\r\n");
}

}  // namespace
}  // namespace tambrix
