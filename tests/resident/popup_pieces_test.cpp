/*
 * Tests pieces of the resident popup on a headless PC supplied by ResidentWorld. HandBackKeys
 * turns a stored entry into keystrokes for the shell: Home first, then the text before any "//"
 * comment, with "|" as Enter, control characters as glyphs and placeholders as values.
 * CaptureCursorLine reads part of a screen row. IgnoreOptionGiven and DataDirectory read the
 * start-up tail and choose the data folder. SaveImage and LoadImage carry the kept ProgramState
 * fields into another state.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "harness/printer_port.h"
#include "platform/display/cp437.h"
#include "platform/failure.h"
#include "platform/headless/headless_host.h"
#include "platform/resident_services.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"
#include "resident/action_prompt.h"
#include "resident/hand_back.h"
#include "resident/memory_image.h"
#include "resident/startup.h"
#include "resident_world.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

using testing_support::ResidentWorld;
using testing_support::ShellText;

TEST(HandBackTest, HomeThenTheTextBeforeTheCommentWithBarsAsEnter) {
  // KeystrokesFromBytes takes three bytes per key, laid out as in enter below; Home has character
  // 0.
  const std::string home("\0\0G", 3);
  const std::string enter("\0\r\x1c", 3);  // the Enter key: character 13, scan code 28
  struct Case {
    std::string entry;
    std::string keys;
  };
  // Blanks before a comment are dropped, as in the first case, but trailing blanks stay when there
  // is no comment. The first "//" cuts off everything after it.
  const std::vector<Case> cases = {
      {"dir /w  // wide listing", home + "dir /w"},
      {"cd \\|dir", home + "cd \\" + enter + "dir"},
      {"//note", home},
      {"echo hi   ", home + "echo hi   "},  // no comment: taken whole
      {"a // b // c", home + "a"},
      {"", home},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandBackKeys({c.entry, false}), KeystrokesFromBytes(c.keys)) << c.entry;
}

// A control character is typed as the glyph the editor shows, never as a key: a LF does not end
// the command, a Tab does not complete, an Esc does not start a key sequence. Only "|" is Enter.
TEST(HandBackTest, ControlCharactersAreTypedAsTheirGlyphsNeverAsKeys) {
  // All 32 codes below space plus DEL, each typed between "a" and "b", in both encodings.
  std::vector<std::uint8_t> controls(32);
  std::iota(controls.begin(), controls.end(), 0);
  controls.push_back(0x7F);
  for (const bool utf8 : {false, true}) {
    for (const std::uint8_t code : controls) {
      const std::string entry = "a" + std::string(1, static_cast<char>(code)) + "b";
      const std::vector<Keystroke> keys = HandBackKeys({entry, utf8});
      std::string glyph;
      AppendUtf8(glyph, Cp437ToUnicode(code));
      EXPECT_EQ(ShellText(keys), "a" + glyph + "b") << int{code} << (utf8 ? " UTF-8" : "");
      // Four keys: Home, "a", the control character, "b".
      ASSERT_EQ(keys.size(), 4u);
      EXPECT_EQ(keys[2].ch, code) << "a program on the PC reads the code";
      EXPECT_EQ(keys[2].scan, 0);
      EXPECT_TRUE(HandsBackControlCharacters({entry, utf8}));
    }
  }
  EXPECT_FALSE(HandsBackControlCharacters({"cd /|ls // a\tb", false})) << "bars and comments hold none";
  EXPECT_FALSE(HandsBackControlCharacters({"a\xE2\x99\xAA", true})) << "a UTF-8 note is no CR";
}

TEST(HandBackTest, Utf8TextArrivesAsWrittenWhileTheProgramSeesCodePage437) {
  struct Case {
    std::string entry;
    std::string typed;  // what the shell gets
    std::string codes;  // what a program on the PC reads
  };
  // Characters code page 437 lacks are read as 0xFE, one byte each however many UTF-8 bytes they
  // took, while the shell gets the UTF-8 unchanged.
  const std::vector<Case> cases = {
      {"echo \xC5\x82\xC3\xB3"
       "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5",
       "echo \xC5\x82\xC3\xB3"
       "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5",
       "echo \xFE\xA2"
       "d\xFE \xFE \xFE"},
      {"caf\xC3\xA9|ls // note \xE2\x82\xAC", "caf\xC3\xA9\rls", "caf\x82\rls"},
      {"it\xE2\x80\x99s\ttab", "it\xE2\x80\x99s\xE2\x97\x8Btab",
       "it's\ttab"},  // a look-alike keeps its own form, a control is its glyph
  };
  for (const Case& c : cases) {
    const std::vector<Keystroke> keys = HandBackKeys({c.entry, true});
    EXPECT_EQ(ShellText(keys), c.typed) << c.entry;
    std::string codes;
    // Starts at 1 to skip the Home key.
    for (std::size_t i = 1; i < keys.size(); ++i) codes += static_cast<char>(keys[i].ch);
    EXPECT_EQ(codes, c.codes) << c.entry;
  }
}

// Every occurrence of a name takes its value; a value's "|" is the character, not Enter, while
// the entry's own "|" stays Enter; a name given no value types its default.
TEST(HandBackTest, PlaceholdersAreTypedAsTheirValues) {
  struct Case {
    EncodedText entry;
    std::vector<std::string> values;
    std::string typed;
  };
  // One value serves every occurrence of a name. A backslash before the braces types them
  // literally and takes no value. A placeholder inside the comment is dropped with the comment.
  const std::vector<Case> cases = {
      {{"ssh {{host}}|{{host}}", false}, {"a|b"}, "ssh a|b\ra|b"},
      {{"cd {{dir=/tmp}} // {{not}}", false}, {}, "cd /tmp"},
      {{"\\{{x}} {{x=1}}", false}, {"2"}, "{{x}} 2"},
      {{"echo {{m}} \xE2\x82\xAC", true}, {"\xC5\x81\xC3\xB3"}, "echo \xC5\x81\xC3\xB3 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellText(HandBackKeys(c.entry, c.values)), c.typed) << c.entry.bytes;
  }
  // A tab in a default counts as handed back; one inside the comment does not.
  EXPECT_TRUE(HandsBackControlCharacters({"echo {{x=a\tb}}", false})) << "a default is typed as it stands";
  EXPECT_FALSE(HandsBackControlCharacters({"echo {{x}} // \t", false}));
}

TEST(CaptureCursorLineTest, FromTheCursorToColumn79WithoutTrailingBlanks) {
  ResidentWorld w;
  Toolkit tk{w.pc};
  w.pc.console().Locate(5, 1);
  w.pc.console().Print("C:\\>copy a.txt b.txt");
  w.pc.console().Locate(6, 1);
  w.pc.console().Print(std::string(79, '-') + "|");  // column 80 is never taken

  EXPECT_EQ(CaptureCursorLine(tk, 5, 1), "C:\\>copy a.txt b.txt");
  // Columns count from 1: "C:\>copy " fills columns 1 to 9, so column 10 starts at "a.txt".
  EXPECT_EQ(CaptureCursorLine(tk, 5, 10), "a.txt b.txt");
  EXPECT_EQ(CaptureCursorLine(tk, 5, 80), "");
  // The bar in column 80 is left out, leaving the 79 dashes.
  EXPECT_EQ(CaptureCursorLine(tk, 6, 1), std::string(79, '-'));
  EXPECT_EQ(CaptureCursorLine(tk, 6, 80), "");
}

TEST(StartUpTest, IgnoreOptionAnywhereInAnyCase) {
  // "/ignore" matches anywhere and in any case, even inside other text. The false cases show that
  // the slash and the whole word are both required.
  for (const char* tail : {" /ignore", "xyz/IGNOREabc", " /Ignore /x"})
    EXPECT_TRUE(IgnoreOptionGiven(tail)) << tail;
  for (const char* tail : {"", " /IGN", " IGNORE", " /IGNOR E"})
    EXPECT_FALSE(IgnoreOptionGiven(tail)) << tail;
}

TEST(StartUpTest, DataDirectoryIsTheSwapDriveRootOrTheCurrentDirectory) {
  ResidentWorld root;
  // Without /ignore, the data folder is the root of the swap file's drive.
  EXPECT_EQ(DataDirectory("", "C:\\TAMBRIX.SWP", root.files), "C:\\");
  EXPECT_EQ(DataDirectory("", "D:\\TAMBRIX.SWP", root.files), "D:\\");
  EXPECT_EQ(DataDirectory("/ignore", "C:\\TAMBRIX.SWP", root.files), "C:\\\\")
      << "a root gets a second backslash";

  // With /ignore it is the world's current folder, ending in a backslash.
  ResidentWorld work("Work");
  EXPECT_EQ(DataDirectory("/ignore", "C:\\TAMBRIX.SWP", work.files), "C:\\Work\\");
}

TEST(MemoryImageTest, CarriesWhatStartUpKeeps) {
  ResidentWorld w;
  testing_support::RecordingPort port;
  ProgramState kept{.tk = Toolkit{w.pc, Pc::kMonoSegment},
                    .files = w.files,
                    .services = w.services,
                    .printer = {port, 17},
                    .swap_name = "D:\\TAMBRIX.SWP",
                    .data_directory = "Z:\\tmp\\",
                    .utf8_locale = true};
  // 0xCF differs from the 0x07 set on woken, so the console check below shows LoadImage set it.
  SetTextAttribute(kept.tk, 0xCF);
  const std::string image = SaveImage(kept);

  // Woken starts on the default segment and without column 17, so each checked field must come
  // from the image.
  ProgramState woken{.tk = Toolkit{w.pc}, .files = w.files, .services = w.services, .printer = {port}};
  SetTextAttribute(woken.tk, 0x07);
  LoadImage(image, woken);
  EXPECT_EQ(woken.swap_name, "D:\\TAMBRIX.SWP");
  EXPECT_EQ(woken.data_directory, "Z:\\tmp\\");
  EXPECT_EQ(woken.tk.segment, Pc::kMonoSegment);
  EXPECT_EQ(woken.printer.column, 17);
  EXPECT_TRUE(woken.utf8_locale);
  // Checked on the console, so loading applies the attribute to the PC, not only to the state.
  EXPECT_EQ(w.pc.console().Attribute(), 0xCF);
}

}  // namespace
}  // namespace tambrix
