// The road of a pop-up, end to end on the headless host: start-up, sleep, the hot key, the
// pop-up's screens and keys, the list file, and what the interrupted program gets typed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "harness/printer_port.h"
#include "listedit/list.h"
#include "platform/display/cp437.h"
#include "platform/dos_files.h"
#include "platform/scan_codes.h"
#include "platform/test_drives.h"
#include "platform/utf8.h"
#include "resident/hand_back.h"
#include "resident/startup.h"
#include "resident/titles.h"
#include "resident_world.h"
#include "support/capabilities.h"
#include "support/interrupted_save.h"

namespace tambrix {
namespace {

using testing_support::DrainKeys;
using testing_support::HotKey;
using testing_support::ReadBytes;
using testing_support::ResidentWorld;
using testing_support::ShellText;
using testing_support::WriteBytes;

const std::string kHome("\0\0G", 3);
const std::string kLegend = " F1=Help  F2=Search  F3=Sort  F9=Print  F10=Uninstall  ESC=Abort  ALT+X=Exit  ";

// The screen as 25 rows of text.
using Screen = std::vector<std::string>;

Screen ScreenText(const Pc& pc) {
  Screen rows;
  for (int row = 1; row <= Pc::kRows; ++row) rows.push_back(RowText(pc, row));
  return rows;
}

bool Shows(const std::string& row, std::string_view text) { return row.find(text) != std::string::npos; }

// Tambrix on a headless PC whose drive C is a fresh folder. The script runs on through the
// program's sleeps; its end is the end of the world, and of the program.
struct Tambrix : ResidentWorld {
  using ResidentWorld::ResidentWorld;

  int Run(std::string_view tail = "") { return RunTambrix(tail, pc, files, printer, services, environment); }
  Environment environment = FixedEnvironment({});

  // The interrupted program shows a line and waits with its cursor in that row.
  Tambrix& ShellShows(int row, std::string text, int cursor_column) {
    host.Then([=](Pc& pc) {
      pc.console().Locate(row, 1);
      pc.console().Print(text);
      pc.console().Locate(row, cursor_column);
    });
    return *this;
  }
  Tambrix& Then(HeadlessHost::Step step) {
    host.Then(std::move(step));
    return *this;
  }
  Tambrix& Snap(Screen& into) {
    host.Then([&into](Pc& pc) { into = ScreenText(pc); });
    return *this;
  }
  // A tick for the timer to type, then the interrupted program reads what arrived.
  Tambrix& ReadTyped(std::string& into) {
    host.Then([](Pc&) {}).Then([&into](Pc& pc) { into = DrainKeys(pc); });
    return *this;
  }
  // The interrupted program reads the keyboard buffer after each of so many ticks.
  Tambrix& ReadTypedKeys(std::vector<Keystroke>& into, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      host.Then([&into](Pc& pc) {
        while (const std::optional<Keystroke> key = pc.PopKey()) into.push_back(*key);
      });
    }
    return *this;
  }

  Tambrix& Enter() { return Key(13, 0x1C); }
  Tambrix& Esc() { return Key(27, 0x01); }
  Tambrix& CtrlEnter() { return Key(10, 0x1C); }
  Tambrix& Extended(std::uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) host.Extended(scan);
    return *this;
  }
  Tambrix& Key(std::uint8_t ch, std::uint8_t scan = 0) {
    host.Key(ch, scan);
    return *this;
  }
  Tambrix& Type(std::string_view text) {
    host.Type(text);
    return *this;
  }
  Tambrix& PopUp() {
    HotKey(host);
    return *this;
  }
  Tambrix& ConfirmEsc() { return Esc().Enter(); }  // Esc in the editor, YES

  std::string ListFile(const std::string& name = "tambrix.dat") const { return ReadBytes(Drive(name)); }
  void WriteListFile(const std::string& bytes) const { WriteBytes(Drive("tambrix.dat"), bytes); }

  testing_support::RecordingPort printer;
};

bool AsksAboutAnotherWindow(const Screen& screen) {
  return std::any_of(screen.begin(), screen.end(), [](const std::string& row) {
    return Shows(row, "List File Changed by Another Window. Overwrite?");
  });
}

TEST(TambrixScenario, BannerInTheColourOfTheTopLeftCellThenResidentUntilTheWorldEnds) {
  Tambrix t;
  t.pc.Poke(Pc::kColourSegment, 1, 0xCF);  // blinking bright white on red
  bool swap_while_resident = false;
  t.host.Then([&](Pc&) { swap_while_resident = std::filesystem::exists(t.SwapPath()); });

  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(RowText(t.pc, 1).substr(0, 27), "Tambrix(tm) V1.5 Installed.");
  EXPECT_EQ(RowText(t.pc, 2).substr(0, kBannerTitle.size()), kBannerTitle);
  EXPECT_EQ(RowText(t.pc, 3).substr(0, 27), "Press CTRL+ALT to activate.");
  EXPECT_EQ(CellAttribute(t.pc, 2, 1), 0xCF) << "foreground 31, background 4";
  EXPECT_EQ(t.pc.console().CursorRow(), 4);
  EXPECT_TRUE(swap_while_resident);
  EXPECT_FALSE(std::filesystem::exists(t.SwapPath()));
}

// Where the keyboard cannot report Ctrl and Alt held alone, the banner's title names the chord.
TEST(TambrixScenario, TheBannerTitleNamesTheChordWhereHoldingCtrlAndAltCannotWork) {
  Tambrix t;
  t.world.reports_modifier_keys = false;
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(RowText(t.pc, 2).substr(0, kBannerTitleWithChord.size()), kBannerTitleWithChord);
  EXPECT_EQ(RowText(t.pc, 3).substr(0, 27), "Press CTRL+ALT to activate.");
}

TEST(TambrixScenario, IgnoreOptionKeepsTheListInTheCurrentDirectory) {
  struct Case {
    std::string current_folder;
    std::string tail;
    std::string list_file;
  };
  for (const Case& c : std::vector<Case>{{"", " /ignore", "tambrix.dat"},
                                         {"Work", " xyz/IGNOREabc", "Work/tambrix.dat"},
                                         {"Work", " /IGN", "tambrix.dat"}}) {
    Tambrix t(c.current_folder);
    t.PopUp().Esc().Type("cls").Extended(scan::kX);
    EXPECT_EQ(t.Run(c.tail), 0);
    EXPECT_EQ(t.ListFile(c.list_file), "cls\r\n") << c.tail;
    const bool ignoring = c.tail != " /IGN";
    EXPECT_EQ(RowText(t.pc, 1).starts_with("Using current Directory for 'TAMBRIX.DAT'"), ignoring) << c.tail;
  }
}

TEST(TambrixScenario, PromptShowsTheCapturedTextFromTheCursor) {
  const std::string line = "C:\\>copy a.txt b.txt";
  struct Case {
    std::string row;
    int column;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{line, 1, line},
                                         {line, 10, "a.txt b.txt"},
                                         {line, 80, ""},
                                         {std::string(60, 'w'), 1, std::string(52, 'w')}}) {
    Tambrix t;
    Screen prompt;
    Screen editor;
    t.ShellShows(8, c.row, c.column).PopUp().Snap(prompt).Key('x');
    if (!c.shown.empty()) t.Esc();  // a key other than A, S or M goes on only when nothing was captured
    t.Snap(editor).ConfirmEsc();
    EXPECT_EQ(t.Run(), 0);
    EXPECT_TRUE(Shows(prompt[10], "(A)dd/(S)earch/(M)ark \"" + c.shown + "\"")) << prompt[10];
    EXPECT_TRUE(Shows(prompt[9], " ESC=Abort to Editor ")) << prompt[9];
    EXPECT_TRUE(Shows(editor[0], kTitleRow));
  }
}

TEST(TambrixScenario, AddOpensTheEditorWithItsPanelAndAltXSaves) {
  Tambrix t;
  t.WriteListFile("first\r\n");
  Screen before;
  Screen editor;
  Screen after;
  std::uint8_t title_attribute = 0;
  t.ShellShows(6, "C:\\>dir /w", 5).Snap(before).PopUp().Key('a').Snap(editor);
  t.Then([&](Pc& pc) { title_attribute = CellAttribute(pc, 1, 1); }).Extended(scan::kX).Snap(after);
  EXPECT_EQ(t.Run(), 0);

  EXPECT_EQ(t.ListFile(), "first\r\ndir /w\r\n");
  EXPECT_EQ(editor[0].substr(0, kTitleRow.size()), kTitleRow);
  EXPECT_EQ(editor[0].substr(kTitleRow.size()), before[0].substr(kTitleRow.size()))
      << "the rest of row 1 stays";
  EXPECT_EQ(title_attribute, 0x3F);
  EXPECT_EQ(editor[2].substr(1, 6), "first ") << "Add leaves the editor on entry 1";
  EXPECT_EQ(editor[3].substr(1, 6), "dir /w");
  EXPECT_EQ(editor[22].substr(1, 78), kPanelTitle);
  EXPECT_EQ(editor[23].substr(1, 78), kLegend);
  EXPECT_EQ(after, before) << "the interrupted program's screen comes back";
  EXPECT_EQ(t.pc.console().CursorRow(), 6);
  EXPECT_EQ(t.pc.console().CursorColumn(), 5);
}

// Where the terminal cannot tell Ctrl+Enter from Enter, the panel and the help page name Ctrl+J,
// the key that works there, in the same places; elsewhere they name Ctrl+Enter.
TEST(TambrixScenario, ThePanelAndTheHelpPageNameTheHandBackKeyTheTerminalReports) {
  for (const bool reports_ctrl_enter : {true, false}) {
    SCOPED_TRACE(reports_ctrl_enter ? "Ctrl+Enter reported" : "Ctrl+Enter not reported");
    Tambrix t;
    t.world.reports_ctrl_enter = reports_ctrl_enter;
    Screen editor;
    Screen help;
    t.PopUp().Esc().Snap(editor).Extended(scan::kF1).Snap(help).Esc().Esc().ConfirmEsc();
    EXPECT_EQ(t.Run(), 0);
    EXPECT_EQ(editor[22].substr(1, 78), reports_ctrl_enter ? kPanelTitle : kPanelTitleWithCtrlJ);
    const std::string line = "While in Tambrix, " +
                             std::string(reports_ctrl_enter ? "CTRL+ENTER" : "CTRL+J") +
                             " selects the highlighted text and will ";
    EXPECT_EQ(help[8].substr(8, line.size()), line);
    const std::string summary =
        reports_ctrl_enter ? "CTRL+ENTER Save File, Return Text " : "CTRL+J  Save File, Return Text ";
    EXPECT_EQ(help[18].substr(43, summary.size()), summary);
  }
}

TEST(TambrixScenario, PanelIsBrightWhiteOnMagenta) {
  Tambrix t;
  std::vector<std::uint8_t> title;
  std::vector<std::uint8_t> legend;
  t.PopUp().Esc().Then([&](Pc& pc) {
    title = RowAttributes(pc, 23);
    legend = RowAttributes(pc, 24);
  });
  t.ConfirmEsc();
  t.Run();
  EXPECT_EQ(title, std::vector<std::uint8_t>(80, 0x5F));
  EXPECT_EQ(legend, std::vector<std::uint8_t>(80, 0x5F));
}

TEST(TambrixScenario, SearchFoundOpensTheEditorOnTheMatch) {
  Tambrix t;
  const std::string list = "one\r\ncopy a.txt\r\nthree\r\n";
  t.WriteListFile(list);
  Screen editor;
  t.ShellShows(8, "copy", 1).PopUp().Key('s').Snap(editor).ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(editor[2].substr(1, 11), "copy a.txt ");
  EXPECT_EQ(editor[3].substr(1, 6), "three ");
  EXPECT_EQ(t.ListFile(), list) << "Esc confirmed saves nothing";
}

TEST(TambrixScenario, SearchNotFoundReportsAndPromptsAgain) {
  Tambrix t;
  t.WriteListFile("one\r\n");
  Screen report;
  Screen prompt;
  t.ShellShows(8, "zzz", 1).PopUp().Key('S').Snap(report).Enter().Snap(prompt).Esc().ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " End of file. Nothing else found. Press Enter. "));
  EXPECT_TRUE(Shows(prompt[10], "(A)dd/(S)earch/(M)ark \"zzz\""));
}

TEST(TambrixScenario, MarkingTwiceAddsTheFirstSpanWhenMarkingAgain) {
  Tambrix t;
  Screen first_mark;
  t.ShellShows(5, "hello world", 1).ShellShows(10, "", 1).PopUp();
  t.Key('m').Extended(scan::kDown, 4).Key('s').Extended(scan::kRight, 4).Key('e').Snap(first_mark);
  t.Key('M').Extended(scan::kDown, 4).Extended(scan::kRight, 6).Key('S').Extended(scan::kRight, 4).Key('E');
  t.Key('A').Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(first_mark[10], "(A)dd/(S)earch/(M)ark \"hello\""));
  EXPECT_EQ(t.ListFile(), "hello\r\nworld\r\n");
  EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{800, 4.5}), 4);
}

TEST(TambrixScenario, MarkModeMovesTheMarkOnlyWithArrowsAndItsRowOnlyBeforeS) {
  Tambrix t;
  t.ShellShows(4, "above", 1).ShellShows(5, "hello world", 1).ShellShows(6, "below", 1).ShellShows(10, "", 1);
  t.PopUp().Key('m').Extended(scan::kDown, 4);
  // Alt+F1, F9, F6 and F4: upper-cased as a letter, these four would be arrows.
  t.Extended(scan::kAltF1, 2)
      .Extended(scan::kAltF1 + 8)
      .Extended(scan::kAltF1 + 5, 2)
      .Extended(scan::kAltF1 + 3);
  t.Key('s').Extended(scan::kUp).Extended(scan::kDown, 2).Extended(scan::kRight, 4).Key('e');
  t.Key('a').Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.ListFile(), "hello\r\n");
}

TEST(TambrixScenario, EndBeforeStartFailsWithCode5IntoTheEditorWithoutTitleAndPanel) {
  Tambrix t;
  t.WriteListFile("kept\r\n");
  Screen before;
  Screen report;
  Screen editor;
  t.ShellShows(24, "C:\\>", 5).Snap(before).PopUp().Key('m').Key('e').Snap(report).Enter().Snap(editor);
  t.Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " An Unknown Error# 5 Has Occured. ")) << report[10];
  EXPECT_EQ(editor[0], before[0]);
  for (int row = 22; row <= 25; ++row) EXPECT_EQ(editor[row - 1], before[row - 1]) << row;
  EXPECT_EQ(editor[2].substr(1, 5), "kept ");
  EXPECT_EQ(t.ListFile(), "kept\r\n");
}

// A list a Linux tool wrote, its first line longer than the editor's row: opening the pop-up
// and leaving with Alt+X, or walking over every entry, leaves the file as it was.
TEST(TambrixScenario, APopUpThatChangesNothingLeavesAnyListFileAsItWas) {
  Tambrix t;
  std::string list = "echo " + std::string(100, 'L') + "\n";
  for (int i = 0; i < 50; ++i) list += "echo unix line " + std::to_string(i) + "\n";
  t.WriteListFile(list);
  t.PopUp().Esc().Extended(scan::kX);
  t.PopUp().Esc().Extended(scan::kDown, 50).Extended(scan::kPgUp, 4).Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.ListFile(), list);
}

// A save of the list that a crash cut short: finished at the start and said below the banner, and
// finished by the next pop-up's reading and said once the terminal is the user's again.
TEST(TambrixScenario, ASaveCutShortByACrashIsFinishedAtStartAndBeforeThePopUpReads) {
  Tambrix t;
  const std::filesystem::path list = t.Drive("tambrix.dat");
  t.WriteListFile("old one\r\nold two\r\n");
  ASSERT_TRUE(testing_support::DieWhileSaving(list, "torn", t.drives.StateFolder()));
  std::string at_start;
  std::string shown;
  t.Then([&](Pc&) {
    at_start = t.world.standard_error;
    ASSERT_TRUE(testing_support::DieWhileSaving(list, "new one\r\n", t.drives.StateFolder(), true));
  });
  t.PopUp().Esc().Then([&](Pc& pc) { shown = RowText(pc, 3); }).Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  const std::string said = "tambrix: a save of " + list.native();
  EXPECT_EQ(at_start, said + " was interrupted; the file is back as it was before that save\n");
  EXPECT_TRUE(Shows(shown, "new one")) << shown;
  EXPECT_EQ(t.world.afterwards,
            said + " was interrupted after it had written the file whole; the new contents stay\n");
  EXPECT_EQ(t.ListFile(), "new one\r\n");
}

// A link someone put under the name of the list's recovery file, beside a list with a second name
// (whose save writes over it in place): the pop-up names it in a box once, and saves past it.
TEST(TambrixScenario, WhatIsLeftAloneUnderTheRecoveryNameIsNamedOnceAndSavesGoOn) {
  Tambrix t;
  const std::filesystem::path list = t.Drive("tambrix.dat");
  t.WriteListFile("one\r\n");
  std::filesystem::create_hard_link(list, t.Drive("other.dat"));
  struct stat info {};
  ASSERT_EQ(stat(list.c_str(), &info), 0);
  const std::string name =
      ".tambrix-recovery-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
  std::filesystem::create_symlink("other.dat", t.Drive(name));
  Screen box;
  Screen next;
  t.PopUp().Snap(box).Enter().Esc().Type("1").Extended(scan::kX);
  t.PopUp().Snap(next).Esc().Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(box[10], "\xB3 Left Alone, Not Yours or a Link: " + name + " \xB3")) << box[10];
  EXPECT_FALSE(Shows(next[10], name)) << "named once";
  EXPECT_EQ(t.ListFile(), "1one\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(t.Drive(name)));
}

TEST(TambrixScenario, CtrlEnterHandsBackTheEntryAsTypedKeys) {
  Tambrix t;
  t.WriteListFile("dir /w  // wide listing\r\ncd \\|dir\r\n//note\r\necho hi   \r\n");
  std::vector<std::string> typed(4);
  Screen before;
  Screen after;
  t.ShellShows(12, "C:\\>", 5).Snap(before);
  for (int entry = 0; entry < 4; ++entry) {
    t.PopUp().Esc().Extended(scan::kDown, entry).CtrlEnter().ReadTyped(typed[entry]);
  }
  t.Snap(after);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(typed[0], kHome + "dir /w");
  EXPECT_EQ(typed[1], kHome + "cd \\" + std::string("\0\r\x1c", 3) + "dir");
  EXPECT_EQ(typed[2], kHome);
  // The editor takes the trailing blanks off the entry it was on; HandBack itself keeps them.
  EXPECT_EQ(typed[3], kHome + "echo hi");
  EXPECT_EQ(t.ListFile(), "dir /w  // wide listing\r\ncd \\|dir\r\n//note\r\necho hi\r\n");
  EXPECT_EQ(after, before);
}

// Ctrl+Enter on an entry with placeholders saves, then asks each name before the comment once,
// in order, in a window titled with the name and holding its default; the values are typed in
// every place of their name, and the list keeps the placeholders.
TEST(TambrixScenario, CtrlEnterAsksThePlaceholdersValuesAfterTheSave) {
  Tambrix t;
  const std::string file = "ssh {{user=root}}@{{host}} -t 'cd {{host}}' // {{port}}\r\nls\r\n";
  t.WriteListFile(file);
  Screen first;
  Screen second;
  std::string saved_before_asking;
  std::vector<Keystroke> keys;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().Type("x").Extended(scan::kLeft).CtrlEnter().Snap(first);
  t.Then([&](Pc&) { saved_before_asking = t.ListFile(); });
  t.Enter().Snap(second).Type("db|1").Enter().ReadTypedKeys(keys, 10);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(first[9], " user ")) << first[9];
  EXPECT_TRUE(Shows(first[10], "root ")) << first[10];
  EXPECT_TRUE(Shows(second[9], " host ")) << second[9];
  EXPECT_EQ(saved_before_asking, "x" + file);
  EXPECT_EQ(ShellText(keys), "xssh root@db|1 -t 'cd db|1'") << "a value's | is the character";
  EXPECT_EQ(t.ListFile(), "x" + file);
}

TEST(TambrixScenario, EscInAPlaceholdersWindowGoesBackToTheEditorWithNothingTyped) {
  Tambrix t;
  t.WriteListFile("ls\r\ncd {{dir}} && {{cmd=ls}}\r\n");
  Screen editor;
  std::string typed;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().Extended(scan::kDown).CtrlEnter().Type("src").Enter().Esc();
  t.Snap(editor).Type("#").Extended(scan::kX).ReadTyped(typed);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(editor[19], "Line: 0002")) << editor[19];
  EXPECT_EQ(editor[3].substr(1, 24), "cd {{dir}} && {{cmd=ls}}");
  EXPECT_EQ(typed, "");
  EXPECT_EQ(t.ListFile(), "ls\r\n#cd {{dir}} && {{cmd=ls}}\r\n") << "no question about its own save";
}

// In a UTF-8 list the window shows a default's code page 437 form; left as it is, the default
// is typed as written; an edited value is typed as the UTF-8 of its characters.
TEST(TambrixScenario, APlaceholdersValueInAUtf8ListIsTypedAsUtf8) {
  Tambrix t;
  t.WriteListFile(
      "echo {{w=\xC5\x81\xC3\xB3"
      "d\xC5\xBA}} {{v=caf\xC3\xA9}}\n");
  Screen first;
  std::vector<Keystroke> keys;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().CtrlEnter().Snap(first).Enter().Type("s").Enter();
  t.ReadTypedKeys(keys, 10);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(first[10],
                    "\xFE\xA2"
                    "d\xFE "))
      << first[10];
  EXPECT_EQ(ShellText(keys),
            "echo \xC5\x81\xC3\xB3"
            "d\xC5\xBA caf\xC3\xA9s");
}

TEST(TambrixScenario, FailedSaveOnCtrlEnterReportsAndStartsTheEditorOverOnEntryOne) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  chmod(t.Drive("tambrix.dat").c_str(), 0444);
  Screen report;
  Screen editor;
  std::string typed;
  t.ShellShows(24, "C:\\>", 5)
      .PopUp()
      .Esc()
      .Extended(scan::kDown)
      .CtrlEnter()
      .Snap(report)
      .Enter()
      .Snap(editor);
  t.ConfirmEsc().ReadTyped(typed);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " Invalid Path or Filename Used. ")) << report[10];
  EXPECT_TRUE(Shows(editor[19], "Line: 0001 Total: 0002")) << editor[19];
  EXPECT_EQ(editor[0].substr(0, kTitleRow.size()), kTitleRow);
  EXPECT_EQ(editor[23].substr(1, 78), kLegend);
  EXPECT_EQ(typed, "");
  EXPECT_EQ(t.ListFile(), "one\r\ntwo\r\n");
}

// Another session saves while this pop-up is up: a save asks first. NO writes nothing and the
// editor starts over on entry 1 with the edits kept; asked again, YES overwrites.
TEST(TambrixScenario, ASaveAsksBeforeOverwritingWhatAnotherSessionSaved) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  Screen question;
  Screen after_no;
  std::string file_after_no;
  t.PopUp().Esc().Extended(scan::kDown).Type("X");
  t.Then([&](Pc&) { t.WriteListFile("theirs\r\n"); });
  t.Extended(scan::kX).Snap(question).Extended(scan::kDown).Enter().Snap(after_no);
  t.Then([&](Pc&) { file_after_no = t.ListFile(); });
  t.Extended(scan::kX).Enter();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(std::any_of(question.begin(), question.end(), [](const std::string& row) {
    return Shows(row, "List File Changed by Another Window. Overwrite?");
  })) << testing::PrintToString(question);
  EXPECT_EQ(file_after_no, "theirs\r\n");
  EXPECT_TRUE(Shows(after_no[19], "Line: 0001 Total: 0002")) << after_no[19];
  EXPECT_EQ(after_no[3].substr(1, 4), "Xtwo");
  EXPECT_EQ(t.ListFile(), "one\r\nXtwo\r\n");
}

// YES writes the list over the other session's file: what that file holds beyond what a list
// reads (here past 9,999 lines) is carried over from it, not from where this pop-up's own load
// stopped.
TEST(TambrixScenario, OverwritingAnotherSessionsSaveCarriesWhatItsFileHoldsBeyondTheList) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  std::string theirs;
  for (int i = 0; i < kListCapacity; ++i) theirs += "t\r\n";
  t.PopUp().Esc().Extended(scan::kDown).Type("X");
  t.Then([&](Pc&) { t.WriteListFile(theirs + "tail\r\n"); });
  t.Extended(scan::kX).Enter();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.ListFile(), "one\r\nXtwo\r\ntail\r\n");
}

TEST(TambrixScenario, ALoadCutShortKeepsWhatItReadAndNeverSavesButStillHandsBack) {
  Tambrix t;
  const std::string file = "one\r\ntwo\r\nthree\r\n";
  t.WriteListFile(file);
  t.disk.FailReadsAfter("C:\\tambrix.dat", 10);  // one and two
  Screen report;
  Screen editor;
  Screen alt_x;
  Screen ctrl_enter;
  std::string typed;
  t.ShellShows(24, "C:\\>", 5).PopUp().Snap(report).Enter().Snap(editor);
  t.Extended(scan::kX).Snap(alt_x).Enter().Extended(scan::kDown).CtrlEnter().Snap(ctrl_enter).Enter();
  t.ReadTyped(typed);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " An Unknown Error# 72 Has Occured. ")) << report[10];
  EXPECT_EQ(editor[2].substr(1, 4), "one ");
  EXPECT_EQ(editor[3].substr(1, 4), "two ");
  EXPECT_EQ(editor[4].substr(1, 78), std::string(78, ' '));
  EXPECT_TRUE(Shows(editor[19], "Line: 0001 Total: 0002")) << editor[19];
  // Alt+X returns to the editor after the refusal; Ctrl+Enter hands the entry back after it.
  EXPECT_TRUE(Shows(alt_x[10], " List File Not Fully Read - Not Saved. ")) << alt_x[10];
  EXPECT_TRUE(Shows(ctrl_enter[10], " List File Not Fully Read - Not Saved. ")) << ctrl_enter[10];
  EXPECT_EQ(typed, kHome + "two");
  EXPECT_EQ(t.ListFile(), file);
}

// A load that stopped at a line it cannot hold says so once, before the action prompt; the save
// keeps that line and all after it.
TEST(TambrixScenario, ALoadThatStoppedEarlySaysSoOnceAndTheSaveKeepsTheRest) {
  const std::string big(900 * 1024, 'x');
  const struct {
    const char* what;
    std::string file;
    const char* message;
  } cases[] = {
      {"a line of 1 MiB", "one\r\n" + std::string(1024 * 1024, 'y') + "\r\nthree\r\n",
       " Line Too Long - Rest of List File Kept, Not Shown. "},
      {"past 4 MiB", "one\r\n" + big + "\r\n" + big + "\r\n" + big + "\r\n" + big + "\r\n" + big + "\r\n",
       " List File Too Large - Rest Kept, Not Shown. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tambrix t;
    t.WriteListFile(c.file);
    Screen notice;
    Screen prompt;
    t.ShellShows(24, "C:\\>", 5).PopUp().Snap(notice).Enter().Snap(prompt).Esc().Type("!").Extended(scan::kX);
    EXPECT_EQ(t.Run(), 0);
    EXPECT_TRUE(Shows(notice[10], c.message)) << notice[10];
    EXPECT_TRUE(Shows(prompt[10], "(A)dd/(S)earch/(M)ark")) << prompt[10];
    EXPECT_TRUE(t.ListFile() == "!" + c.file) << "the save carries the rest";
    EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{600, 3}), 1);
  }
}

TEST(TambrixScenario, SearchPromptLeftEmptySearchesNothing) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  Screen before;
  Screen after;
  t.PopUp().Esc().Extended(scan::kDown).Snap(before).Extended(scan::kF2).Enter().Snap(after).ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{600, 3}), 0) << "no alert";
}

// F2 searches as the phrase is typed, but Esc still puts the editor back where it was and
// searches nothing, and Enter on a phrase nothing matches gives the tone and the end-of-file box.
TEST(TambrixScenario, TheLiveSearchLeavesEscAndEnterAsTheyWere) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\nthree\r\n");
  Screen before;
  Screen typing;
  Screen after_esc;
  Screen end_box;
  Screen after_box;
  t.PopUp().Esc().Extended(scan::kDown).Snap(before).Extended(scan::kF2).Type("thr").Snap(typing).Esc();
  t.Snap(after_esc).Extended(scan::kN).Extended(scan::kF2).Type("four").Enter().Snap(end_box).Enter();
  t.Snap(after_box).ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(typing[2].substr(1, 5), "three");
  EXPECT_TRUE(Shows(typing[19], "Line: 0003")) << typing[19];
  EXPECT_EQ(after_esc, before);
  EXPECT_TRUE(Shows(end_box[10], " End of file. Nothing else found. Press Enter. ")) << end_box[10];
  EXPECT_EQ(after_box, before) << "Alt+N after Esc did nothing; the failed search moved nothing";
  EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{600, 3}), 1);
}

TEST(TambrixScenario, NextMatchAfterASortContinuesFromTheSameEntryNumber) {
  Tambrix t;
  t.WriteListFile("a1\r\nc\r\na2\r\nb\r\n");
  Screen found;
  Screen next;
  t.PopUp().Esc().Extended(scan::kF2).Type("a").Enter().Snap(found);
  t.Extended(scan::kF3).Extended(scan::kN).Snap(next).ConfirmEsc();  // sorted: a1 a2 b c
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(found[19], "Line: 0001")) << found[19];
  EXPECT_TRUE(Shows(next[19], "Line: 0002")) << next[19];
  EXPECT_EQ(next[2].substr(1, 3), "a2 ");
}

TEST(TambrixScenario, PrinterFaultReportsItsCodeAndStartsTheEditorOverWithoutClosingTones) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  t.printer.fault_at = 3;
  t.printer.fault = printer_status::kOutOfPaper;
  Screen report;
  Screen editor;
  t.PopUp()
      .Esc()
      .Extended(scan::kDown)
      .Extended(scan::kF9)
      .Enter()
      .Snap(report)
      .Enter()
      .Snap(editor)
      .ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " An Unknown Error# 27 Has Occured. ")) << report[10];
  EXPECT_TRUE(Shows(editor[19], "Line: 0001 Total: 0002")) << editor[19];
  EXPECT_EQ(editor[23].substr(1, 78), kLegend);
  EXPECT_EQ(t.printer.bytes.size(), 4u) << "the print stops at the fault";
  EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{5000, 0.5}), 0);
  EXPECT_EQ(std::count(t.host.tones.begin(), t.host.tones.end(), ToneEvent{1000, 0.5}), 0);
}

TEST(TambrixScenario, SortAndSearchFromTheEditor) {
  Tambrix t;
  t.WriteListFile("ya\r\nb\r\nxa\r\n");
  Screen found;
  Screen end_box;
  Screen after_esc;
  t.PopUp().Esc().Extended(scan::kN).Extended(scan::kF3);  // Alt+N with no search does nothing
  t.Extended(scan::kF2).Type("A").Enter().Snap(found);
  // F2 left with Esc makes the Esc marker the phrase: Alt+N then finds nothing and says so.
  t.Extended(scan::kF2).Esc().Extended(scan::kN).Snap(end_box).Enter().Snap(after_esc);
  t.Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(found[2].substr(1, 3), "xa ");
  EXPECT_NE(end_box[10].find(" End of file. Nothing else found. Press Enter. "), std::string::npos);
  EXPECT_EQ(after_esc[2].substr(1, 3), "xa ");
  EXPECT_EQ(t.ListFile(), "b\r\nxa\r\nya\r\n");
}

TEST(TambrixScenario, EscDeclinedStaysEscConfirmedDiscards) {
  Tambrix t;
  t.WriteListFile("keep\r\n");
  Screen declined;
  Screen next_popup;
  t.PopUp().Esc().Type("X").Esc().Extended(scan::kDown).Enter().Snap(declined).ConfirmEsc();
  t.PopUp().Esc().Snap(next_popup).ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(declined[2].substr(1, 6), "Xkeep ");
  EXPECT_EQ(next_popup[2].substr(1, 5), "keep ");
  EXPECT_EQ(t.ListFile(), "keep\r\n");
}

TEST(TambrixScenario, UnloadRequestedThenEscDeclinedThenAltXSavesAndUnloads) {
  Tambrix t;
  t.world.exit_status = 7;
  Screen request;
  t.PopUp().Esc().Type("abc").Extended(scan::kF10).Snap(request).Enter().Enter();
  t.Esc().Extended(scan::kDown).Enter().Extended(scan::kX);
  EXPECT_EQ(t.Run(), 7);
  EXPECT_TRUE(t.world.left);
  EXPECT_TRUE(Shows(request[10], "Only Unload Tambrix if activated from the Command prompt. Continue?"));
  EXPECT_EQ(t.ListFile(), "abc\r\n");
  EXPECT_FALSE(std::filesystem::exists(t.SwapPath()));
}

TEST(TambrixScenario, UnloadRequestedThenCtrlEnterTypesNothing) {
  Tambrix t;
  t.PopUp().Esc().Type("exit").Extended(scan::kF10).Enter().Enter().CtrlEnter();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(t.world.left);
  EXPECT_EQ(t.services.QueuedBytes(), "");
  EXPECT_EQ(t.pc.KeysWaiting(), 0);
  EXPECT_EQ(t.ListFile(), "exit\r\n");
}

TEST(TambrixScenario, SecondCopyEndsSilentlyAndTheResidentCopyAnswers) {
  Tambrix resident;
  Tambrix second;
  const Screen second_screen = ScreenText(second.pc);

  // The second copy runs as the interrupted program would: beside the sleeping first, each
  // waiting while the other runs.
  std::mutex mutex;
  std::condition_variable changed;
  bool called = false;
  bool ended = false;
  int second_status = -1;
  RegisterImage answer;
  second.world.multiplex = [&](RegisterImage& regs) {
    auto reply = std::make_shared<std::promise<RegisterImage>>();
    std::future<RegisterImage> replied = reply->get_future();
    resident.services.InstalledTestCall(regs, [reply](const RegisterImage& a) { reply->set_value(a); });
    {
      std::lock_guard lock(mutex);
      called = true;
    }
    changed.notify_one();
    regs = answer = replied.get();
  };
  std::thread copy;
  resident.ShellShows(10, "C:\\>tambrix", 12).host.Then([&](Pc& pc) {
    pc.console().NewLine();
    copy = std::thread([&] {
      second_status = second.Run();
      std::lock_guard lock(mutex);
      ended = true;
      changed.notify_one();
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return called || ended; });
  });
  resident.host.Then([&](Pc&) { copy.join(); });

  EXPECT_EQ(resident.Run(), 0);
  EXPECT_EQ(second_status, 0);
  EXPECT_EQ(answer.ax, 0xFE);
  EXPECT_EQ(answer.dx, 0xFE);
  EXPECT_EQ(RowText(resident.pc, 11).substr(0, 30), "Tambrix(tm) Already Installed!");
  EXPECT_EQ(RowText(resident.pc, 12).substr(0, 27), "Press Ctrl+Alt to activate.");
  EXPECT_EQ(ScreenText(second.pc), second_screen) << "the second copy prints nothing";
  EXPECT_FALSE(std::filesystem::exists(second.SwapPath()));
}

TEST(TambrixScenario, UnreadableListFileFailsIntoTheEditorWithoutTitleAndPanel) {
  Tambrix t;
  t.WriteListFile("secret\r\n");
  chmod(t.Drive("tambrix.dat").c_str(), 0);
  testing_support::WithoutCapabilities no_override(testing_support::kFileAccessOverride);
  Screen before;
  Screen report;
  Screen editor;
  t.ShellShows(24, "C:\\>", 5).Snap(before).PopUp().Snap(report).Enter().Snap(editor).ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " Invalid Path or Filename Used. ")) << report[10];
  EXPECT_EQ(editor[0], before[0]);
  EXPECT_EQ(editor[22], before[22]);
  EXPECT_EQ(editor[2].substr(1, 78), std::string(78, ' ')) << "an empty list";
}

TEST(TambrixScenario, FailedInstallationReportsLeavesNoSwapFileAndEndsWithAFailure) {
  Tambrix t;
  t.disk.LimitFreeSpace(100);
  Screen report;
  t.Snap(report).Enter();
  EXPECT_EQ(t.Run(), 1);
  EXPECT_TRUE(Shows(report[10], " An Unknown Error# 5 Has Occured. ")) << report[10];
  EXPECT_FALSE(std::filesystem::exists(t.SwapPath()));
  EXPECT_TRUE(t.host.ScriptDone());
}

}  // namespace
}  // namespace tambrix

namespace tambrix {
namespace {

// An entry kept whole far past the row's 78 characters is typed back whole, every "|" as Enter.
TEST(TambrixScenario, AThousandCharacterEntryIsHandedBackWhole) {
  Tambrix t;
  std::string entry;
  while (entry.size() < 1000) entry += "echo " + std::to_string(entry.size()) + " |";
  entry.resize(1000);
  t.WriteListFile(entry + "\r\n");
  std::vector<Keystroke> keys;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().CtrlEnter().ReadTypedKeys(keys, 100);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(keys, HandBackKeys({entry, false}));
  EXPECT_EQ(keys.size(), 1001u);
  EXPECT_EQ(t.ListFile(), entry + "\r\n");
}

// An entry holding a control character is typed as its glyphs where the shell's locale speaks
// UTF-8; elsewhere it is not handed back, and the editor goes on after saying why.
TEST(TambrixScenario, AnEntryWithAControlCharacterIsHandedBackOnlyToAUtf8Shell) {
  const std::string file = "echo a\tb\r\nls\r\n";
  {
    Tambrix t;
    t.environment = FixedEnvironment({{"LANG", "C.UTF-8"}});
    t.WriteListFile(file);
    std::vector<Keystroke> keys;
    t.ShellShows(24, "C:\\>", 5).PopUp().Esc().CtrlEnter().ReadTypedKeys(keys, 10);
    EXPECT_EQ(t.Run(), 0);
    EXPECT_EQ(ShellText(keys),
              "echo a\xE2\x97\x8B"
              "b");
  }
  Tambrix t;
  t.WriteListFile(file);
  Screen notice;
  Screen editor;
  std::string typed;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().CtrlEnter().Snap(notice).Enter().Snap(editor);
  t.Extended(scan::kDown).Extended(scan::kX).ReadTyped(typed);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(notice[10], " Control Characters Need a UTF-8 Shell - Not Typed. ")) << notice[10];
  EXPECT_TRUE(Shows(editor[19], "Line: 0001")) << editor[19];
  EXPECT_EQ(typed, "");
  EXPECT_EQ(t.ListFile(), file);
}

const std::string kUtf8Entry =
    "echo \xC5\x82\xC3\xB3"
    "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9";  // echo łódź € 日本 café
const std::string kUtf8EntryShown =
    "echo \xFE\xA2"
    "d\xFE \xFE \xFE\xFE caf\x82";

// A UTF-8 list shows its code page 437 form, types its entry back as written and is saved byte
// for byte; an edit keeps the untouched characters' own form and writes the typed ones as UTF-8.
TEST(TambrixScenario, AUtf8ListIsShownInCodePage437AndTypedBackAsWritten) {
  Tambrix t;
  const std::string file = kUtf8Entry + "\n" + "ls\n";
  t.WriteListFile(file);
  Screen editor;
  std::vector<Keystroke> keys;
  std::string after_ctrl_enter;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().Snap(editor).CtrlEnter().ReadTypedKeys(keys, 10);
  t.Then([&](Pc&) { after_ctrl_enter = t.ListFile(); });
  t.PopUp().Esc().Type("X ").Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(editor[2].substr(1, kUtf8EntryShown.size()), kUtf8EntryShown);
  EXPECT_EQ(ShellText(keys), kUtf8Entry);
  EXPECT_EQ(after_ctrl_enter, file);
  EXPECT_EQ(t.ListFile(), "X " + kUtf8Entry + "\n" + "ls\n");
}

// Edits in two places of a UTF-8 entry: every character between and around them keeps its form.
TEST(TambrixScenario, EditsInTwoPlacesKeepEveryUntouchedCharacterOfAUtf8Entry) {
  Tambrix t;
  t.WriteListFile(
      "echo \xC5\x82\xC3\xB3"
      "d\xC5\xBA \xE2\x82\xAC\n");  // echo łódź €
  t.ShellShows(24, "C:\\>", 5)
      .PopUp()
      .Esc()
      .Extended(scan::kRight, 6)
      .Type("X")
      .Extended(scan::kEnd)
      .Type("!");
  t.Extended(scan::kX);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.ListFile(),
            "echo \xC5\x82X\xC3\xB3"
            "d\xC5\xBA \xE2\x82\xAC!\n");
}

// A captured CR or LF glyph in an LF-ended list: in a UTF-8 locale the list becomes UTF-8 and
// writes the glyphs' characters; otherwise a LF glyph turns the file into the DOS form, which
// keeps a LF inside an entry, and a CR glyph, which no line can hold, is the replacement glyph as
// soon as it is added. Either way the next pop-up loads every entry as it was shown.
TEST(TambrixScenario, CapturedCrAndLfGlyphsSurviveInAnLfEndedList) {
  const struct {
    const char* what;
    const char* locale;
    std::string file;
    std::string captured;
    std::string shown;
    std::string saved;
  } cases[] = {
      {"UTF-8 locale", "en_US.UTF-8", "a\n", "x\r\ny", "x\r\ny", "a\nx\xE2\x99\xAA\xE2\x97\x99y\n"},
      {"no UTF-8 locale", "C", "a\n", "x\ny", "x\ny", "a\r\nx\ny\r\n"},
      {"a CR, no UTF-8 locale", "C", "a\n", "x\ry", "x\xFEy", "a\nx\xFEy\n"},
      {"a CR, code page 437 list", "C.UTF-8", "\x82\n", "x\ry", "x\xFEy", "\x82\nx\xFEy\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tambrix t;
    t.environment = FixedEnvironment({{"LANG", c.locale}});
    t.WriteListFile(c.file);
    Screen added;
    Screen again;
    t.ShellShows(24, c.captured, 1).PopUp().Key('a').Snap(added).Extended(scan::kX);
    t.PopUp().Esc().Snap(again).Esc().Enter();
    EXPECT_EQ(t.Run(), 0);
    EXPECT_EQ(t.ListFile(), c.saved);
    EXPECT_EQ(added[3].substr(1, c.shown.size() + 1), c.shown + " ") << "shown before the save";
    EXPECT_EQ(again[2].substr(1, c.file.size()), c.file.substr(0, c.file.size() - 1) + " ");
    EXPECT_EQ(again[3].substr(1, c.shown.size() + 1), c.shown + " ");
    EXPECT_TRUE(Shows(again[19], "Total: 0002")) << again[19];
  }
}

// A new list in a UTF-8 locale becomes UTF-8 with its first character outside ASCII; a code page
// 437 list stays byte for byte what it was.
TEST(TambrixScenario, ANewListBecomesUtf8AndACodePage437ListStaysAsItWas) {
  const std::string cp437 = "caf\x82 \xB0\xB1\r\n";
  const struct {
    const char* what;
    const char* locale;
    std::optional<std::string> file;
    std::string saved;
  } cases[] = {
      {"new list, UTF-8 locale", "C.utf8", std::nullopt, "caf\xC3\xA9\r\n"},
      {"new list, other locale", "de_DE.ISO-8859-1", std::nullopt, "caf\x82\r\n"},
      {"ASCII list, UTF-8 locale", "C.UTF-8", "ls\n", "ls\ncaf\xC3\xA9\n"},
      {"code page 437 list, UTF-8 locale", "C.UTF-8", cp437, cp437 + "caf\x82\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tambrix t;
    t.environment = FixedEnvironment({{"LC_CTYPE", c.locale}});
    if (c.file) t.WriteListFile(*c.file);
    t.ShellShows(24, "caf\x82", 1).PopUp().Key('a').Extended(scan::kX);
    EXPECT_EQ(t.Run(), 0);
    EXPECT_EQ(t.ListFile(), c.saved);
  }
}

// The question about another window is asked only when this pop-up read the list file (or found
// none) and another writer changed it since. A list file it never read gives its own failure; a
// load cut short is refused first; the pop-up's own failed save is not another writer.
TEST(TambrixScenario, AltXAsksAboutAnotherWindowOnlyWhenAnotherWriterChangedWhatItRead) {
  Tambrix t;
  t.WriteListFile("secret\r\n");
  chmod(t.Drive("tambrix.dat").c_str(), 0);
  testing_support::WithoutCapabilities no_override(testing_support::kFileAccessOverride);
  Screen unreadable;
  t.ShellShows(24, "C:\\>", 5).PopUp().Enter().Extended(scan::kX).Snap(unreadable).Enter().ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_FALSE(AsksAboutAnotherWindow(unreadable)) << testing::PrintToString(unreadable);
  EXPECT_TRUE(Shows(unreadable[10], " List File Not Fully Read - Not Saved. ")) << unreadable[10];
}

TEST(TambrixScenario, AltXOverAHiddenListFileGivesItsOwnFailureAndNoQuestion) {
  Tambrix t;
  if (!testing_support::KeepsExtendedAttributes(t.Drive(""))) GTEST_SKIP() << "no extended attributes here";
  t.WriteListFile("hidden\r\n");
  t.files.SetAttributes("C:\\tambrix.dat", attribute::kHidden);
  Screen report;
  t.ShellShows(24, "C:\\>", 5)
      .PopUp()
      .Esc()
      .Type("mine")
      .Extended(scan::kX)
      .Snap(report)
      .Enter()
      .ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_FALSE(AsksAboutAnotherWindow(report)) << testing::PrintToString(report);
  EXPECT_TRUE(Shows(report[10], " Invalid Path or Filename Used. ")) << report[10];
  EXPECT_EQ(t.ListFile(), "hidden\r\n");
}

TEST(TambrixScenario, AltXOverALoadCutShortRefusesBeforeAskingAboutAnotherWriter) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\nthree\r\n");
  t.disk.FailReadsAfter("C:\\tambrix.dat", 10);
  Screen alt_x;
  t.ShellShows(24, "C:\\>", 5).PopUp().Enter();
  t.Then([&](Pc&) { t.WriteListFile("theirs\r\n"); });
  t.Extended(scan::kX).Snap(alt_x).Enter().ConfirmEsc();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_FALSE(AsksAboutAnotherWindow(alt_x)) << testing::PrintToString(alt_x);
  EXPECT_TRUE(Shows(alt_x[10], " List File Not Fully Read - Not Saved. ")) << alt_x[10];
}

TEST(TambrixScenario, AFailedSaveThatPutTheOldBytesBackIsNotAnotherWriter) {
  Tambrix t;
  t.WriteListFile("one\r\ntwo\r\n");
  // A second name makes the save write over the file in place; a full disk fails it there.
  std::filesystem::create_hard_link(t.Drive("tambrix.dat"), t.Drive("other.dat"));
  Screen report;
  Screen second;
  t.ShellShows(24, "C:\\>", 5).PopUp().Esc().Type("longer ");
  t.Then([&](Pc&) { t.disk.LimitFreeSpace(3); });
  t.Extended(scan::kX).Snap(report).Enter();
  t.Then([&](Pc&) { t.disk.LimitFreeSpace(std::nullopt); });
  t.Extended(scan::kX).Snap(second);
  EXPECT_EQ(t.Run(), 0);
  EXPECT_TRUE(Shows(report[10], " This Disk is Full! ")) << report[10];
  EXPECT_FALSE(AsksAboutAnotherWindow(second)) << testing::PrintToString(second);
  EXPECT_EQ(t.ListFile(), "longer one\r\ntwo\r\n");
}

// Another session's save holds the folder's lock: this save waits for it, and then sees its change.
TEST(TambrixScenario, ASaveWaitsForAnotherSessionsSaveUnderTheFolderLock) {
  Tambrix t;
  t.WriteListFile("one\r\n");
  std::thread other;
  Screen question;
  t.PopUp().Esc().Type("X");
  t.Then([&](Pc&) {
    const int folder = open(t.Drive("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    other = std::thread([&t, folder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      t.WriteListFile("theirs\r\n");
      close(folder);  // the lock goes with it
    });
  });
  t.Extended(scan::kX).Snap(question).Enter();
  EXPECT_EQ(t.Run(), 0);
  other.join();
  EXPECT_TRUE(AsksAboutAnotherWindow(question)) << testing::PrintToString(question);
  EXPECT_EQ(t.ListFile(), "Xone\r\n");
}

}  // namespace
}  // namespace tambrix
