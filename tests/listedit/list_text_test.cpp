/*
 * Tests how list files on disk become the code page 437 text the editor shows, and how they are
 * written back. Each fixture case writes raw bytes into a temporary drive's C: root and loads them
 * into a List. It then checks the detected encoding and the shown entries, saves, and requires the
 * file to come back byte for byte. Standalone tests cover how ReplaceEntryText keeps original
 * UTF-8 characters through edits, the Cp437Form and Utf8Form mappings, and choosing UTF-8 from
 * locale variables.
 */
#include "listedit/list_text.h"

#include <gtest/gtest.h>

#include "listedit/list_file.h"
#include "platform/test_drives.h"

namespace tambrix {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

// łódź, €, 日本 and é in UTF-8.
const std::string kL = "\xC5\x82";
const std::string kO = "\xC3\xB3";
const std::string kZ = "\xC5\xBA";
const std::string kEuro = "\xE2\x82\xAC";
const std::string kNihon = "\xE6\x97\xA5\xE6\x9C\xAC";
const std::string kE = "\xC3\xA9";

// Each test gets a fresh temporary folder mapped as drive C. file is the host path of the same
// file that kPath names in DOS form, so Load and Save go through DosFiles while the test reads and
// writes the raw bytes directly.
struct ListTextTest : ::testing::Test {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  DosFiles files{drives};
  std::filesystem::path file = drives.Root('C') / "tambrix.dat";
  static constexpr char kPath[] = "C:\\tambrix.dat";
  // The list and position are reused by every case of a loop; Load resets the list before each
  // load.
  List list;
  EditorPosition position;

  // The bytes are written before the list is reset and loaded, so nothing from an earlier case can
  // reach the next one. capacity limits how many lines become entries: the "lines past the
  // capacity" case keeps two of three.
  void Load(const std::string& bytes, int capacity = kListCapacity) {
    WriteBytes(file, bytes);
    ResetList(list, capacity);
    LoadList(files, kPath, list, position);
  }
  // Returns the raw file, so a test compares exact line ends and whatever followed the end-of-file
  // mark.
  std::string Save() {
    SaveList(files, kPath, list);
    return ReadBytes(file);
  }
};

// Every case must also save back its input unchanged, so the detected encoding only changes how
// untouched entries are shown. Example: in "UTF-8 then one stray high byte", é is valid but the
// lone byte after it is not, so the whole file counts as code page 437.
TEST_F(ListTextTest, DetectionTakesUtf8OnlyWhenEveryByteIsUtf8AndOneCharacterIsMultiByte) {
  const struct {
    const char* what;
    std::string bytes;
    ListEncoding encoding;
  } cases[] = {
      {"ASCII only", "ls -l\r\ncd /tmp\r\n", ListEncoding::kAscii},
      {"empty", "", ListEncoding::kAscii},
      {"code page 437 letters and boxes", "caf\x82 \xDA\xC4\xBF\r\n", ListEncoding::kCp437},
      {"valid UTF-8", "caf" + kE + "\n" + kNihon + "\n", ListEncoding::kUtf8},
      // Only what the load reads counts: the rest is carried over as it stands.
      {"UTF-8 only after the end-of-file mark", "ls\r\n\x1A" + kE, ListEncoding::kAscii},
      {"code page 437 only after the end-of-file mark", kE + "\r\n\x1A\x82", ListEncoding::kUtf8},
      {"a broken sequence", "caf\xC3\n", ListEncoding::kCp437},
      {"a sequence cut by a line end", "\xE2\x82\r\n\xAC\r\n", ListEncoding::kCp437},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "caf" +
           kE + "\n",
       ListEncoding::kCp437},
      {"an overlong slash",
       "a\xC0\xAF"
       "b\n",
       ListEncoding::kCp437},
      {"an overlong three-byte form", "a\xE0\x80\xAF\n", ListEncoding::kCp437},
      {"a surrogate", "a\xED\xA0\x80\n", ListEncoding::kCp437},
      {"past U+10FFFF", "a\xF4\x90\x80\x80\n", ListEncoding::kCp437},
      {"UTF-8 then one stray high byte", kE + "\n\x82\n", ListEncoding::kCp437},
  };
  // SCOPED_TRACE names the case in any failure message from this loop pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.bytes);
    EXPECT_EQ(list.encoding, c.encoding);
    EXPECT_EQ(Save(), c.bytes);
  }
}

// Untouched entries go back byte for byte, in every line form, with what the load left unread.
TEST_F(ListTextTest, UntouchedUtf8EntriesAreSavedByteForByteAndShownInCodePage437) {
  const struct {
    const char* what;
    std::string bytes;
    int capacity;
    std::vector<std::string> shown;
  } cases[] = {
      {"LF ends",
       "echo " + kL + kO + "d" + kZ + " " + kEuro + "\n" + kNihon + "\n",
       kListCapacity,
       {"echo \xFE\xA2"
        "d\xFE \xFE",
        "\xFE\xFE"}},
      {"CR LF ends, a LF inside an entry",
       "a\n" + kE + "\r\n\tb" + kE + "\r\n",
       kListCapacity,
       {"a\n\x82", "\tb\x82"}},
      {"a look-alike and a no-break space",
       "it\xE2\x80\x99s\xC2\xA0"
       "ok\n",
       kListCapacity,
       {"it's\xFF"
        "ok"}},
      {"lines past the capacity",
       kE + "1\n" + kE + "2\n" + kE + "3\n",
       2,
       {"\x82"
        "1",
        "\x82"
        "2"}},
      {"text after the end-of-file mark", kE + "\r\n\x1A" + kNihon + "\r\n", kListCapacity, {"\x82"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.bytes, c.capacity);
    // ASSERT leaves the whole test, so one misdetected case skips every later case as well.
    ASSERT_EQ(list.encoding, ListEncoding::kUtf8);
    std::vector<std::string> shown;
    // Entries are numbered from 1 up to list.count.
    for (int i = 1; i <= list.count; ++i) shown.push_back(list.Entry(i));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Save(), c.bytes);
  }
}

// The characters the user did not touch keep their original form wherever the edits moved them;
// what was typed is the UTF-8 of its code page 437 characters.
TEST(ReplaceEntryTextTest, CharactersFromTheOldTextKeepTheirOriginalForm) {
  // sources gives, for each character of the new text, the index of the old character it came
  // from, or -1 for a typed one. In the first case, X and ! are -1 and the other eleven positions
  // map to old characters 0 to 10 in order.
  const struct {
    const char* what;
    std::string original;
    std::string text;
    std::vector<int> sources;
    std::string original_after;
  } cases[] = {
      {"typed in two places",
       "echo " + kL + kO + "d" + kZ + " " + kEuro,
       "echo \xFEX\xA2"
       "d\xFE \xFE!",
       {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9, 10, -1},
       "echo " + kL + "X" + kO + "d" + kZ + " " + kEuro + "!"},
      // Squares that look the same are told apart by where they came from.
      {"the first of three squares deleted", kEuro + kNihon, "\xFE\xFE", {1, 2}, kNihon},
      {"a character in the middle typed over",
       kL + "a" + kZ,
       "\xFE"
       "b\xFE",
       {0, -1, 2},
       kL + "b" + kZ},
      {"trailing blanks taken off", kE + "  ", "\x82", {0}, kE},
      {"CR and LF glyphs typed", "a", "a\r\n", {0, -1, -1}, "a\xE2\x99\xAA\xE2\x97\x99"},
      {"all replaced", kNihon, "ab", {-1, -1}, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListEntry entry = EntryFromOriginal(c.original);
    ReplaceEntryText(entry, c.text, c.sources);
    EXPECT_EQ(entry.text, c.text);
    EXPECT_EQ(entry.original, c.original_after);
    // The original's code page 437 form must equal the shown text after every edit, which keeps
    // the two views of an entry in step.
    EXPECT_EQ(Cp437Form(*entry.original), entry.text);
  }
  // With no original to keep, the sources change nothing but the text.
  ListEntry typed{.text = "abc", .original = std::nullopt};
  ReplaceEntryText(typed, "abd", {0, 1, -1});
  EXPECT_EQ(typed, (ListEntry{.text = "abd", .original = std::nullopt}))
      << "a code page 437 entry has no original";
}

// Each UTF-8 character becomes exactly one byte, whatever its length.
TEST(Cp437FormTest, EachCharacterIsOneCellAndTheGlyphsComeBack) {
  const struct {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {kE + "\xE2\x96\x91", "\x82\xB0"},          // é ░: their own codes
      {kL + kEuro + kNihon, "\xFE\xFE\xFE\xFE"},  // no form: the replacement glyph
      {"\xF0\x9F\x98\x80", "\xFE"},               // outside the BMP
      {"\xE2\x80\x9C"
       "q\xE2\x80\x9D",
       "\"q\""},                             // look-alikes
      {"\t\x7F", "\t\x7F"},                  // controls stand for themselves
      {"\xC2\x85", "\xFE"},                  // a C1 control has no glyph
      {"\xE2\x99\xAA\xE2\x97\x99", "\r\n"},  // the CR and LF glyphs
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437Form(c.utf8), c.cp437) << c.utf8;
  // Utf8Form turns CR and LF into their glyphs and \x7F into a three-byte character, while
  // Cp437Form keeps \x7F as itself, so the two directions differ for that control.
  EXPECT_EQ(Utf8Form("\x82\xB0\r\n\x7F"), kE + "\xE2\x96\x91\xE2\x99\xAA\xE2\x97\x99\xE2\x8C\x82");
  // Loading a broken sequence into an entry still yields valid UTF-8 in original.
  EXPECT_EQ(EntryFromOriginal("a\xC3(b").original, "a\xEF\xBF\xBD(b") << "a broken sequence becomes U+FFFD";
}

// A LF inside an entry would split it in a LF-ended file: such a list is written in the DOS form.
TEST_F(ListTextTest, AnLfListHoldingALfIsWrittenInTheDosForm) {
  // A LF-ended file with a code page 437 byte loads as a code page 437 list.
  Load("caf\x82\nb\n");
  ASSERT_EQ(list.encoding, ListEncoding::kCp437);
  list.At(2) = ListEntry{.text = "x\ny", .original = std::nullopt};
  // Writing CR LF ends keeps the LF inside entry 2 as part of the entry.
  EXPECT_EQ(Save(), "caf\x82\r\nx\ny\r\n");
  // Reloading the saved file proves the entry survives as one line.
  Load(ReadBytes(file));
  EXPECT_EQ(list.Entry(2), "x\ny");
}

// LC_ALL is read first, then LC_CTYPE, then LANG, and the first that is set and not empty decides;
// an empty LC_ALL counts as unset. Both the UTF-8 and utf8 spellings count, with or without an @
// modifier, while a name with no codeset gives false.
TEST(LocaleTest, TheFirstSetVariableNamesTheCharacterSet) {
  const struct {
    std::map<std::string, std::string> variables;
    bool utf8;
  } cases[] = {
      {{}, false},
      {{{"LANG", "en_US.UTF-8"}}, true},
      {{{"LANG", "C.utf8"}}, true},
      {{{"LANG", "de_DE.utf8@euro"}}, true},
      {{{"LANG", "en_US"}}, false},
      {{{"LANG", "en_US.UTF-8"}, {"LC_CTYPE", "C"}}, false},
      {{{"LANG", "C"}, {"LC_CTYPE", "en_US.UTF-8"}}, true},
      {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "en_US.UTF-8"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "en_US.UTF-8"}}, true},
      {{{"LANG", "ru_RU.KOI8-R"}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleSpeaksUtf8(FixedEnvironment(c.variables)), c.utf8);
}

}  // namespace
}  // namespace tambrix
