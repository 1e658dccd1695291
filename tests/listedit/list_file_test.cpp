#include "listedit/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "listedit/list_file_sight.h"
#include "platform/failure.h"
#include "platform/test_drives.h"
#include "support/faulty_disk.h"
#include "support/list_texts.h"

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

// DIR /W, an empty entry, and COPY *.* A: // backup, as the 33 bytes a save writes.
const std::string kThreeEntryFile =
    "\x44\x49\x52\x20\x2F\x57\x0D\x0A\x0D\x0A\x43\x4F\x50\x59\x20\x2A\x2E\x2A\x20\x41\x3A\x20\x2F\x2F"
    "\x20\x62\x61\x63\x6B\x75\x70\x0D\x0A";

std::vector<std::string> Lines(const List& list) { return testing_support::Texts(list, 1, list.count); }

List ListOf(const std::vector<std::string>& lines, int capacity = kListCapacity) {
  List list;
  ResetList(list, capacity);
  for (std::size_t i = 0; i < lines.size(); ++i) list.Entry(static_cast<int>(i) + 1) = lines[i];
  list.count = static_cast<int>(lines.size());
  return list;
}

int FailureOf(auto operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.code;
  }
  ADD_FAILURE() << "no failure";
  return 0;
}

struct ListFileTest : ::testing::Test {
  TempFolder tmp;
  fs::path gone = tmp / "gone";
  DriveMap drives = TestDrives(tmp, {{"TAMBRIX_DRIVE_D", gone.native()}});
  FaultyDisk disk{drives};
  DosFiles files{drives, disk};
  fs::path c = drives.Root('C');
  fs::path file = c / "tambrix.dat";
  static constexpr char kPath[] = "C:\\tambrix.dat";
  List list;
  EditorPosition position{.entry = 7, .row = 9, .column = 5};

  void SetUp() override { ResetList(list); }

  void Load(const std::string& bytes, int capacity = kListCapacity) {
    WriteBytes(file, bytes);
    ResetList(list, capacity);
    ASSERT_TRUE(ListFileExists(files, kPath));
    LoadList(files, kPath, list, position);
  }
  std::string Save(const List& saved) {
    SaveList(files, kPath, saved);
    return ReadBytes(file);
  }
};

TEST_F(ListFileTest, LoadReadsTheTextReadForm) {
  const std::string long_line(70'000, '#');
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {kThreeEntryFile, {"DIR /W", "", "COPY *.* A: // backup"}},
      {"X\rY\nZ\r\nW", {"X", "Y\nZ", "W"}},
      {"", {}},
      {"\x1A", {}},
      {"\x1A"
       "DIR\r\n",
       {}},
      {"A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"\r\n", {""}},
      {"  | //\r\n\r\n", {"  | //", ""}},
      {long_line, {long_line}},
  };
  for (const auto& c : cases) {
    Load(c.bytes);
    EXPECT_EQ(Lines(list), c.lines) << testing::PrintToString(c.bytes.substr(0, 16));
    EXPECT_EQ(list.count, static_cast<int>(c.lines.size()));
    EXPECT_EQ(position.entry, 1);
    EXPECT_EQ(position.row, 3);
    EXPECT_EQ(position.column, 0);
  }
}

TEST_F(ListFileTest, NoListFileLeavesTheResetList) {
  EXPECT_FALSE(ListFileExists(files, kPath));
  EXPECT_FALSE(ListFileExists(files, "C:\\nofolder\\tambrix.dat"));
  EXPECT_FALSE(ListFileExists(files, "D:\\tambrix.dat"));  // not ready
  EXPECT_FALSE(ListFileExists(files, "Q:\\tambrix.dat"));  // no such drive
  fs::create_directory(file);
  EXPECT_FALSE(ListFileExists(files, kPath));
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.capacity, kListCapacity);
  EXPECT_EQ(list.entries.size(), static_cast<std::size_t>(kListCapacity) + 1);
}

TEST_F(ListFileTest, HiddenListFileIsNotFoundButReadOnlyIs) {
  WriteBytes(file, "A\r\n");
  fs::permissions(file, fs::perms(0444));
  EXPECT_TRUE(ListFileExists(files, kPath));
  if (!KeepsExtendedAttributes(c)) GTEST_SKIP() << "no extended attributes here";
  fs::permissions(file, fs::perms(0644));
  files.SetAttributes(kPath, attribute::kHidden);
  EXPECT_FALSE(ListFileExists(files, kPath));
  // A hidden file is never replaced by a list that could not see it.
  EXPECT_EQ(FailureOf([&] { SaveList(files, kPath, ListOf({"B"})); }), 75);
  EXPECT_EQ(ReadBytes(file), "A\r\n");
}

TEST_F(ListFileTest, SaveWritesTheWrittenForm) {
  EXPECT_EQ(Save(ListOf({"DIR /W", "", "COPY *.* A: // backup"})), kThreeEntryFile);
  EXPECT_EQ(Save(ListOf({""})), "\r\n");
  EXPECT_EQ(Save(ListOf({})), "");
  EXPECT_EQ(Save(ListOf({"Y\nZ", std::string("\0\x1A\xFF", 3)})), std::string("Y\nZ\r\n\0\x1A\xFF\r\n", 10));

  // The editor keeps the count at the last non-empty entry, so trailing empty entries vanish.
  List trailing = ListOf({"A", "", "B", "", ""});
  trailing.count = CountEntries(trailing);
  EXPECT_EQ(Save(trailing), "A\r\n\r\nB\r\n");

  Load("X\rY\nZ\r\nW");
  EXPECT_EQ(Save(list), "X\r\nY\nZ\r\nW\r\n");
  // New files get the name in the case the program gives it.
  SaveList(files, "C:\\NEW.DAT", ListOf({"n"}));
  EXPECT_EQ(ReadBytes(c / "NEW.DAT"), "n\r\n");
}

// A file without a single CR but with LFs, as Linux tools write it, has LF-ended lines and keeps
// them through a save; one CR anywhere keeps the DOS reading, where a lone LF is a character.
TEST_F(ListFileTest, AFileWithLfLinesAndNoCrKeepsItsLines) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
    std::string saved;
    int capacity = kListCapacity;
  } cases[] = {
      {"echo unix line 0\necho unix line 1\n",
       {"echo unix line 0", "echo unix line 1"},
       "echo unix line 0\necho unix line 1\n"},
      {"a\n\nb", {"a", "", "b"}, "a\n\nb\n"},
      {"\n", {""}, "\n"},
      {"a\nb\n\x1A"
       "c\r\n",
       {"a\nb\n"},
       "a\nb\n\r\n\x1A"
       "c\r\n"},  // a CR after the end-of-file byte still counts
      {"a\nb\n\x1A"
       "c\n",
       {"a", "b"},
       "a\nb\n\x1A"
       "c\n"},
      {"1\n2\n3\n4\n5", {"1", "2", "3"}, "1\n2\n3\n4\n5", 3},
      // More LFs before the first CR than the list holds lines: still the DOS form, as a save of
      // a list whose first entry holds them writes it.
      {"1\n2\n3\n4\r\nb\r\n", {"1\n2\n3\n4", "b"}, "1\n2\n3\n4\r\nb\r\n", 3},
      {"a\nb\r\n", {"a\nb"}, "a\nb\r\n"},
      {"X", {"X"}, "X\r\n"},  // neither: the DOS form
  };
  for (const auto& c : cases) {
    Load(c.bytes, c.capacity);
    EXPECT_EQ(Lines(list), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Save(list), c.saved) << testing::PrintToString(c.bytes);
  }
  // A new list, and one reset after an LF file, are saved in the DOS form.
  ResetList(list);
  EXPECT_EQ(Save(list), "\r\n");
}

TEST_F(ListFileTest, WhatTheLoadDidNotReadIsWrittenBackUnchanged) {
  // Beyond the capacity.
  Load("1\r\n2\r\n3\r\n4\r\n5", 3);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(list.unread_from, 9U);
  list.Entry(2) = "two";
  EXPECT_EQ(Save(list), "1\r\ntwo\r\n3\r\n4\r\n5");

  // From an end-of-file byte on.
  Load(
      "A\rB\r\n\x1A"
      "hidden\r\n\x1A");
  EXPECT_EQ(list.count, 2);
  list.count = 1;
  EXPECT_EQ(Save(list),
            "A\r\n\x1A"
            "hidden\r\n\x1A");

  // A bare end-of-file mark is only the file's ending: the save writes none.
  Load("A\r\nB\r\n\x1A");
  EXPECT_EQ(Save(list), "A\r\nB\r\n");
  Load("1\r\n2\r\n3\r\n4\r\n\x1A", 3);
  EXPECT_EQ(Save(list), "1\r\n2\r\n3\r\n4\r\n");
  Load("\x1A");
  EXPECT_EQ(Save(list), "");

  Load("A\r\n");
  EXPECT_EQ(list.unread_from, 3U);
  ResetList(list);
  EXPECT_EQ(Save(list), "\r\n");
}

TEST_F(ListFileTest, AFailedLoadKeepsTheResetCountAndForbidsTheSave) {
  // Found as a file, but it cannot be read as one.
  WriteBytes(file, "A\r\nB\r\n");
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  ResetList(list);
  list.Entry(1) = "pop-up text";
  EXPECT_EQ(FailureOf([&] { LoadList(files, kPath, list, position); }), 75);
  EXPECT_EQ(list.count, 1);
  EXPECT_FALSE(list.load_complete);
  EXPECT_EQ(CountEntries(list), 1);
  EXPECT_EQ(FailureOf([&] { SaveList(files, kPath, list); }), failure::kListNotFullyRead);
  EXPECT_EQ(FailureMessage(failure::kListNotFullyRead), " List File Not Fully Read - Not Saved. ");
  EXPECT_TRUE(fs::is_fifo(file));
  ResetList(list);
  EXPECT_TRUE(list.load_complete);
}

TEST_F(ListFileTest, FailedSavesKeepTheOldFileByteForByte) {
  const std::string old = kThreeEntryFile + "\x1A";
  const List edited = ListOf({"a much longer list than the one on the disk", "second"});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string path;
    int code;
    std::string message;
  };
  std::vector<Case> cases = {
      {"read-only", [&] { fs::permissions(file, fs::perms(0444)); }, kPath, 75,
       " Invalid Path or Filename Used. "},
      {"full disk", [&] { disk.LimitFreeSpace(20); }, kPath, 61, " This Disk is Full! "},
      {"no free byte", [&] { disk.LimitFreeSpace(0); }, kPath, 61, " This Disk is Full! "},
      {"not ready", [] {}, "D:\\tambrix.dat", 71, " An Unknown Error# 71 Has Occured. "},
      {"no drive", [] {}, "Q:\\tambrix.dat", 68, " An Unknown Error# 68 Has Occured. "},
      {"above the root", [] {}, "C:\\..\\tambrix.dat", 76, " Invalid Path or Filename Used. "},
      {"no folder", [] {}, "C:\\none\\tambrix.dat", 76, " Invalid Path or Filename Used. "},
  };
  if (geteuid() == 0) {  // only root can make a link that is another user's
    cases.push_back({"a stranger's link in a folder all may write to",
                     [&] {
                       fs::create_symlink(tmp / "outside.dat", c / "out.dat");
                       ASSERT_EQ(lchown((c / "out.dat").c_str(), 4242, 4242), 0);
                       chmod(c.c_str(), 01777);
                     },
                     "C:\\out.dat", 75, " Invalid Path or Filename Used. "});
  }
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    for (const std::string& name : FolderListing(c)) fs::remove(c / name);
    chmod(c.c_str(), 0700);
    WriteBytes(file, old);
    fs::permissions(file, fs::perms(0644));
    disk.LimitFreeSpace(std::nullopt);
    t.arrange();
    const int code = FailureOf([&] { SaveList(files, t.path, edited); });
    EXPECT_EQ(code, t.code);
    EXPECT_EQ(FailureMessage(code), t.message);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_FALSE(fs::exists(tmp / "outside.dat"));
    std::vector<std::string> left = FolderListing(c);
    std::erase(left, "out.dat");
    EXPECT_EQ(left, std::vector<std::string>{"tambrix.dat"});
    EXPECT_EQ(files.OpenCount(), 0u);
  }
  // The read-only file is still read-only, and loads.
  EXPECT_EQ(files.GetAttributes(kPath) & attribute::kReadOnly, 0);
  fs::permissions(file, fs::perms(0444));
  LoadList(files, kPath, list, position);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(files.GetAttributes(kPath) & attribute::kReadOnly, attribute::kReadOnly);
}

TEST_F(ListFileTest, FailedSavesOverAFileWithOtherLinksPutTheOldBytesBack) {
  // A list with a second name is written over in place, so the failures meet the old file itself.
  const List edited = ListOf({"a much longer list than the one on the disk", "second"});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int code;
  };
  const Case cases[] = {
      {"a disk too full for the longer list", [&] { disk.LimitFreeSpace(5); }, 61},
      {"a write fault part-way", [&] { disk.FailWritesAfter(kPath, 5); }, 72},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    for (const std::string& name : FolderListing(c)) fs::remove(c / name);
    WriteBytes(file, kThreeEntryFile);
    fs::create_hard_link(file, c / "other.dat");
    disk.LimitFreeSpace(std::nullopt);
    t.arrange();
    EXPECT_EQ(FailureOf([&] { SaveList(files, kPath, edited); }), t.code);
    EXPECT_EQ(ReadBytes(file), kThreeEntryFile);
    EXPECT_EQ(ReadBytes(c / "other.dat"), kThreeEntryFile);
    EXPECT_EQ(FolderListing(c), (std::vector<std::string>{"other.dat", "tambrix.dat"}));
    EXPECT_EQ(files.OpenCount(), 0u);
  }
}

// What another session (or program) may do to the list file while a pop-up has it loaded, and
// whether the save then sees a change. A pop-up that never read the file (it was hidden, or could
// not be opened) cannot tell, and sees none.
TEST_F(ListFileTest, ChangedSinceLoadSeesAnotherSaveAnEditInPlaceAndADeletion) {
  enum Start { kLoaded, kNoFile, kNeverRead };
  const struct {
    const char* what;
    Start start;
    std::function<void(ListFileTest&)> meanwhile;
    bool changed;
  } cases[] = {
      {"nothing", kLoaded, [](ListFileTest&) {}, false},
      {"another session's save", kLoaded, [](ListFileTest& t) { t.Save(ListOf({"theirs"})); }, true},
      {"the same bytes saved again", kLoaded, [](ListFileTest& t) { t.Save(ListOf({"one"})); }, true},
      {"a line appended in place", kLoaded,
       [](ListFileTest& t) { WriteBytes(t.file, ReadBytes(t.file) + "two\r\n"); }, true},
      // Stands for a rewrite of the same size within one tick of a coarse file-system clock: the
      // stamp is the same, the bytes are not what the load read.
      {"other bytes under the same stamp", kLoaded, [](ListFileTest& t) { t.list.loaded_from->hash ^= 1; },
       true},
      {"the file deleted", kLoaded, [](ListFileTest& t) { fs::remove(t.file); }, true},
      {"still no file", kNoFile, [](ListFileTest&) {}, false},
      {"a file made where there was none", kNoFile, [](ListFileTest& t) { t.Save(ListOf({"new"})); }, true},
      {"never read, then saved by another", kNeverRead, [](ListFileTest& t) { t.Save(ListOf({"new"})); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    ResetList(list);
    if (c.start == kLoaded) Load("one\r\n");
    if (c.start == kNoFile) NoteMissingListFile(files, kPath, list);
    c.meanwhile(*this);
    EXPECT_EQ(ListFileChangedSinceLoad(files, kPath, list), c.changed);
  }
}

// The changed-since-read check covers the bytes the load read, and those alone: what it left
// unread is never read for it. A save over a file that changed since carries what a load of that
// file leaves unread, not the rest of the file this list was read from.
TEST_F(ListFileTest, TheSightCoversWhatTheLoadReadAndTheSaveCarriesTheFileAsItIsNow) {
  Load("a\r\nb\r\nX", 2);
  const std::uint64_t hash = list.loaded_from->hash;
  Load("a\r\nb\r\nanother tail\r\n", 2);
  EXPECT_EQ(list.loaded_from->hash, hash);
  Load("a\r\nc\r\nX", 2);
  EXPECT_NE(list.loaded_from->hash, hash);

  Load("1\r\n2\r\n3\r\n", 2);
  WriteBytes(file, "one\r\ntwo\r\ntheir third\r\ntheir fourth\r\n");
  ASSERT_TRUE(ListFileChangedSinceLoad(files, kPath, list));
  EXPECT_EQ(Save(list), "1\r\n2\r\ntheir third\r\ntheir fourth\r\n");
}

TEST_F(ListFileTest, AppendEntryFillsALoneEmptyEntryOrAddsOne) {
  position.entry = 1;
  AppendEntry(list, position, {" ls -l | // x "});
  EXPECT_EQ(Lines(list), std::vector<std::string>{" ls -l | // x "});
  EXPECT_EQ(position.entry, 1);

  list = ListOf({"one", "two"});
  AppendEntry(list, position, {"three"});
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(position.entry, 3);

  Load("");  // an empty file loads as no lines at all
  AppendEntry(list, position, {"first"});
  EXPECT_EQ(Lines(list), std::vector<std::string>{"first"});
  EXPECT_EQ(position.entry, 1);

  list = ListOf({"a", "b", "c"}, 3);
  position.entry = 2;
  const int code = FailureOf([&] { AppendEntry(list, position, {"d"}); });
  EXPECT_EQ(code, failure::kListFull);
  EXPECT_EQ(FailureMessage(code), " The List is Full - Entry Not Added. ");
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(position.entry, 2);
}

// A capture that knows the Unicode of its span makes the entry from it, as a UTF-8 line is loaded,
// where the list may be saved in UTF-8. A list saved in code page 437 takes the codes alone, and
// a CR or an end-of-file mark there (which no line of its file can hold) shows as the replacement
// glyph at once.
TEST_F(ListFileTest, AppendEntryMakesTheEntryTheListCanKeep) {
  const std::string text = "caf\x82 \xFE\r\x1A\n";
  const std::string original = "caf\xC3\xA9 \xE2\x82\xAC\xE2\x99\xAA\xE2\x86\x92\xE2\x97\x99";  // café €♪→◙
  const ListEntry from_original{.text = text, .original = original};
  const ListEntry code_page_437{.text = "caf\x82 \xFE\xFE\xFE\n", .original = std::nullopt};
  const struct {
    const char* what;
    ListEncoding encoding;
    bool utf8_locale;
    ListEntry entry;
  } cases[] = {
      {"new list, UTF-8 locale", ListEncoding::kAscii, true, from_original},
      {"UTF-8 list", ListEncoding::kUtf8, false, from_original},
      {"new list, other locale", ListEncoding::kAscii, false, code_page_437},
      {"code page 437 list", ListEncoding::kCp437, true, code_page_437},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetList(list);
    list.encoding = c.encoding;
    list.utf8_locale = c.utf8_locale;
    AppendEntry(list, position, from_original);
    EXPECT_EQ(list.At(1), c.entry);
  }
}

TEST_F(ListFileTest, CountEntriesFindsTheLastNonEmptyEntry) {
  EXPECT_EQ(CountEntries(ListOf({}, 5)), 1);
  EXPECT_EQ(CountEntries(ListOf({"", "", ""}, 5)), 1);
  EXPECT_EQ(CountEntries(ListOf({"a", "", " "}, 5)), 3);
  EXPECT_EQ(CountEntries(ListOf({"", "", "", "", "e"}, 5)), 5);
}

TEST(FailureCodeTest, DosAndCriticalErrorsTranslateByTheirTables) {
  const std::map<int, int> dos = {{1, 75},  {2, 53},  {3, 76},   {4, 67},  {5, 75},  {6, 51},  {7, 241},
                                  {8, 7},   {9, 241}, {10, 241}, {11, 51}, {14, 68}, {15, 68}, {16, 75},
                                  {17, 74}, {18, 53}, {19, 70},  {20, 68}, {21, 71}, {22, 51}, {23, 72},
                                  {24, 51}, {25, 72}, {26, 72},  {27, 72}, {28, 27}, {29, 72}, {30, 72},
                                  {31, 57}, {32, 51}, {39, 51},  {80, 51}, {0, 51}};
  for (auto [error, code] : dos) EXPECT_EQ(FailureCodeForDosError(error), code) << error;
  const std::map<int, int> critical = {{0, 70}, {1, 68}, {2, 71}, {3, 51},  {4, 72},  {5, 51},  {6, 72},
                                       {7, 72}, {8, 72}, {9, 27}, {10, 72}, {11, 72}, {12, 57}, {13, 51}};
  for (auto [error, code] : critical) EXPECT_EQ(FailureCodeForCriticalError(error), code) << error;

  EXPECT_EQ(FailureCode(DosError{5}), 75);
  EXPECT_EQ(FailureCode(DosError::Critical(2)), 71);  // by its critical number, not its DOS one
  EXPECT_EQ(FailureCode(DosError{dos_error::kDiskFull}), 61);
}

TEST(FailureCodeTest, EveryCodeHasItsMessage) {
  const std::map<int, std::string> messages = {
      {52, " File Not Found "},
      {53, " File Not Found "},
      {54, " Error Reading File "},
      {59, " Error Reading File "},
      {62, " Error Reading File "},
      {64, " Invalid Path or Filename Used. "},
      {75, " Invalid Path or Filename Used. "},
      {76, " Invalid Path or Filename Used. "},
      {7, " Out Of Memory - File Too Large! "},
      {14, " Out Of Memory - File Too Large! "},
      {61, " This Disk is Full! "},
      {71, " An Unknown Error# 71 Has Occured. "},
      {24, " An Unknown Error# 24 Has Occured. "},
      {5, " An Unknown Error# 5 Has Occured. "},
      {241, " An Unknown Error# 241 Has Occured. "},
      {-2, " An Unknown Error#-2 Has Occured. "},
  };
  for (const auto& [code, message] : messages) {
    EXPECT_EQ(FailureMessage(code), message) << code;
    EXPECT_LE(FailureMessage(code).size(), 76u);
  }
}

}  // namespace
}  // namespace tambrix
