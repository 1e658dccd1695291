/*
 * Drives the swap-drive configurator on the headless PC with scripted keystrokes and checks its
 * screens, the letters it hands to the patch and its exit status. Configurator ties a host, a PC
 * and a toolkit together and replaces the patch with a recorder that answers with a chosen
 * outcome. Snap and Type are chained in the order the program will meet them: each Snap registers
 * a picture taken at the next key wait after the keys queued before it. The last test uses the
 * real PatchSwapDrive on a program copy.
 */
#include "swapcfg/swap_configurator.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "tests/swapcfg/program_copy.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

using namespace tambrix::testing;

// Row r of the screen as it should read: the text from a column on, blanks elsewhere.
std::string RowWith(std::string_view text, int column = 1) {
  // An 80-column row; column is 1-based, so RowWith("ab", 3) is two blanks, "ab", then 76 blanks.
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

struct Shot {
  std::vector<std::string> rows;                 // rows[r - 1]
  std::vector<std::vector<std::uint8_t>> attrs;  // attrs[r - 1]
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = false;
};

// One run of the configurator on the headless PC, with a patch that records the letters it was
// asked to write and answers with `outcome`.
struct Configurator {
  HeadlessHost host;
  // Declaration order matters: pc is built from host and tk from pc, so they must stay in this
  // order.
  Pc pc{host};
  Toolkit tk{pc};
  std::string patched;
  // Succeeds by default, so tests that do not care about the patch still reach the closing wait.
  PatchOutcome outcome{true, {}};

  int Run() {
    return RunSwapConfigurator(tk, [this](char letter) {
      patched += letter;
      return outcome;
    });
  }
  // Takes a picture of the screen when the program next waits for a key.
  Configurator& Snap(Shot& shot) {
    // The shot is captured by reference and filled only when the wait comes; it must outlive Run,
    // and a Snap that is never reached leaves it empty.
    host.Then([&shot](Pc& pc) {
      shot = {};
      for (int r = 1; r <= 25; ++r) {
        shot.rows.push_back(RowText(pc, r));
        shot.attrs.push_back(RowAttributes(pc, r));
      }
      shot.cursor_row = pc.console().CursorRow();
      shot.cursor_column = pc.console().CursorColumn();
      shot.cursor_visible = pc.console().CursorVisible();
    });
    return *this;
  }
  Configurator& Type(std::string_view keys) {
    host.Type(keys);
    return *this;
  }
};

const std::string kQuestion = "Enter the Drive for Swap File [C-Z] (No Network Drive):[_]";
const std::string kConfirm = "Do you want to use this Drive? (Y/N or <ESC>):";
const std::string kEsc(1, keys::kEsc);
const std::vector<std::uint8_t> kMagenta(80, 0x5F);

TEST(SwapConfigurator, OpensWithTheWindowTextsAndTheDriveQuestion) {
  Configurator cfg;
  Shot shot;
  // "c" answers the question, Esc declines the confirmation and the space ends the closing wait,
  // so the run finishes with status 0 and patches nothing.
  cfg.Snap(shot).Type("c" + kEsc + " ");
  EXPECT_EQ(cfg.Run(), 0);

  EXPECT_EQ(shot.rows[0], RowWith(""));
  EXPECT_EQ(shot.rows[1], RowWith("Tambrix(tm) V1.5 Swap-Drive Configuration", 4));
  for (int r : {1, 2, 3, 11, 12, 13, 14, 15, 16, 25}) EXPECT_EQ(shot.attrs[r - 1], kMagenta) << r;

  EXPECT_EQ(shot.rows[3], "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(shot.rows[9], "\xC0" + std::string(78, '\xC4') + "\xD9");
  const char* texts[] = {
      "This program allows you to change the Location of the Swap File used",
      "by Tambrix. Answer the question and press Y or N to accept the drive.",
      "",
      "Press ESC to Abort without making any changes to the File. Make sure",
      "you are not modifying the original. Only change the copy on your hard disk.",
  };
  for (int r = 5; r <= 9; ++r) {
    std::string row = RowWith(texts[r - 5], 5);
    row.front() = row.back() = '\xB3';
    EXPECT_EQ(shot.rows[r - 1], row) << r;
    std::vector<std::uint8_t> attrs(80, 0x30);
    attrs.front() = attrs.back() = 0x7F;
    EXPECT_EQ(shot.attrs[r - 1], attrs) << r;
  }
  EXPECT_EQ(shot.attrs[3], std::vector<std::uint8_t>(80, 0x7F));

  EXPECT_EQ(shot.rows[12], RowWith(kQuestion));
  EXPECT_EQ(shot.rows[13], RowWith(""));
  EXPECT_EQ(shot.cursor_row, 13);
  // Column 57 is the underscore inside "[_]": the question's text up to and including "[" is 56
  // characters.
  EXPECT_EQ(shot.cursor_column, 57);
  EXPECT_TRUE(shot.cursor_visible);
}

TEST(SwapConfigurator, OnlyCToZAnswerTheDriveQuestion) {
  Configurator cfg;
  Shot ignored, chosen;
  // None of these keys answers the question: A and b lie outside C to Z, and the digit, Esc, the
  // high byte and F1 are not letters at all, so the picture taken after them still shows the empty
  // question.
  cfg.Type("Ab1" + kEsc + "\x84");
  cfg.host.Extended(scan::kF1);
  cfg.Snap(ignored).Type("d").Snap(chosen).Type(kEsc + " ");
  EXPECT_EQ(cfg.Run(), 0);

  EXPECT_EQ(ignored.rows[12], RowWith(kQuestion));
  EXPECT_EQ(ignored.rows[13], RowWith(""));
  EXPECT_EQ(ignored.cursor_column, 57);

  // The lower-case d is shown and confirmed as D.
  EXPECT_EQ(chosen.rows[12], RowWith("Enter the Drive for Swap File [C-Z] (No Network Drive):[D]"));
  EXPECT_EQ(chosen.rows[13], RowWith("The Drive for the Swap File = D:\\"));
  EXPECT_EQ(chosen.rows[14], RowWith(kConfirm));
  EXPECT_EQ(chosen.cursor_row, 15);
  EXPECT_EQ(chosen.cursor_column, static_cast<int>(kConfirm.size()) + 1);
  // Esc at the confirmation hands nothing to the patch.
  EXPECT_EQ(cfg.patched, "");
}

TEST(SwapConfigurator, AnyAnswerButYOrEscAsksAgain) {
  for (std::string answer :
       {std::string("n"), std::string("N"), std::string("\r"), std::string(" "), ExtendedKey(scan::kF1)}) {
    Configurator cfg;
    Shot again;
    cfg.Type("e");
    if (IsExtendedKey(answer)) {
      // ExtendedKey puts the scan code in the second byte, which the host replays as an extended
      // key.
      cfg.host.Extended(static_cast<std::uint8_t>(answer[1]));
    } else {
      cfg.Type(answer);
    }
    cfg.Snap(again).Type("fy ");
    EXPECT_EQ(cfg.Run(), 0);

    EXPECT_EQ(again.rows[12], RowWith(kQuestion));
    EXPECT_EQ(again.rows[13], RowWith(""));
    EXPECT_EQ(again.rows[14], RowWith(""));
    // Asking again clears rows 14 and 15 back to the window colour and puts the cursor back into
    // the brackets.
    for (int r : {13, 14, 15}) EXPECT_EQ(again.attrs[r - 1], kMagenta);
    EXPECT_EQ(again.cursor_row, 13);
    EXPECT_EQ(again.cursor_column, 57);
    // Only the letter confirmed with y reaches the patch, never the one that was declined first.
    EXPECT_EQ(cfg.patched, "F");
  }
}

// How the confirmation ends: Y (in either case) patches and Esc leaves the file alone, each
// saying so above the closing wait; a failed patch ends at once, without the wait, its reason
// left to the caller for standard error.
TEST(SwapConfigurator, TheConfirmationEndsWithTheOutcomeAndAFailureWithoutTheClosingWait) {
  const struct {
    const char* what;
    std::string keys;
    PatchOutcome outcome;
    int status;
    std::string patched;
    std::string row16;
    std::string row23;
  } cases[] = {
      {"y", "gy", {true, {}}, 0, "G", "Modifying file to use G:\\ as location for swap file.", ""},
      {"Y", "gY", {true, {}}, 0, "G", "Modifying file to use G:\\ as location for swap file.", ""},
      {"Esc", "h" + kEsc, {true, {}}, 0, "", "", "User Abort! File not changed."},
      {"a failed patch", "ey", {false, "Cannot write TAMBRIX.EXE: No space left on device."}, 1, "E", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Configurator cfg;
    cfg.outcome = c.outcome;
    Shot end;
    cfg.Type(c.keys).Snap(end).Type(" ");
    EXPECT_EQ(cfg.Run(), c.status);
    EXPECT_EQ(cfg.patched, c.patched);
    if (c.status != 0) {
      // Snap never fires when there is no closing wait, and the queued space stays unread.
      EXPECT_TRUE(end.rows.empty()) << "no closing wait";
      EXPECT_FALSE(cfg.host.ScriptDone()) << "the key after it is left unread";
      EXPECT_EQ(RowText(cfg.pc, 16), RowWith("")) << "the screen cleared";
      continue;
    }
    EXPECT_EQ(end.rows[15], RowWith(c.row16));
    EXPECT_EQ(end.rows[22], RowWith(c.row23));
    EXPECT_EQ(end.rows[24], RowWith("Press Any key to End", 30));
    std::vector<std::uint8_t> attrs(80, 0x5F);
    // Columns 30 to 49 are the 20 characters of "Press Any key to End", which get their own
    // attribute.
    std::fill(attrs.begin() + 29, attrs.begin() + 49, 0x70);
    EXPECT_EQ(end.attrs[24], attrs);
  }
}

TEST(SwapConfigurator, TheEndClearsTheScreenInTheColoursFoundAtTheStart) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t attr;
  };
  for (const Case c : {Case{3, 0x07}, Case{3, 0xCF}, Case{3, 0x1E}, Case{7, 0x70}}) {
    SCOPED_TRACE(static_cast<int>(c.attr));
    Configurator cfg;
    cfg.pc.SetVideoMode(c.mode);
    // Byte 1 of the display is the attribute of the first cell; the configurator must restore it
    // over the whole screen at the end.
    cfg.pc.ActiveDisplay()[1] = c.attr;
    cfg.Type("c" + kEsc + " ");
    EXPECT_EQ(cfg.Run(), 0);
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(RowText(cfg.pc, r), RowWith(""));
      EXPECT_EQ(RowAttributes(cfg.pc, r), std::vector<std::uint8_t>(80, c.attr));
    }
    EXPECT_EQ(cfg.pc.console().Attribute(), c.attr);
    EXPECT_EQ(cfg.pc.console().CursorRow(), 1);
    EXPECT_EQ(cfg.pc.console().CursorColumn(), 1);
  }
}

TEST(SwapConfigurator, WritesTheDriveByteIntoAProgramFileAndNothingElse) {
  TempFolder dir{"tambcfg"};
  const fs::path program = CopyOfSwapNameProgram(dir.path / "TAMBRIX.EXE");
  const std::string original = ReadBytes(program);
  const auto offset = FindSwapDriveOffset(BytesReader(original));
  ASSERT_TRUE(offset);

  Configurator cfg;
  cfg.Type("ey ");
  EXPECT_EQ(RunSwapConfigurator(cfg.tk, [&](char letter) { return PatchSwapDrive(program, letter); }), 0);
  EXPECT_EQ(DifferingOffsets(original, ReadBytes(program)), std::vector<std::size_t>{*offset});
  EXPECT_EQ(FirstLineOf(program), "E:\\TAMBRIX.SWP");

  const fs::path missing = dir.path / "missing" / "TAMBRIX.EXE";
  Configurator lost;
  PatchOutcome outcome;
  // No trailing space, because a failed patch ends without the closing wait.
  lost.Type("ey");
  EXPECT_EQ(RunSwapConfigurator(lost.tk,
                                [&](char letter) {
                                  outcome = PatchSwapDrive(missing, letter);
                                  return outcome;
                                }),
            1);
  EXPECT_EQ(outcome.message, "Cannot find TAMBRIX.EXE. No file was created.");
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace tambrix
