#include "listedit/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listedit/editor_fixture.h"
#include "support/screen_cells.h"

namespace tambrix {
namespace {

using testing_support::CellOffset;
using testing_support::ChangedCells;
using testing_support::ImageChar;

// A screen full of something to overwrite, so that every cell the editor writes shows.
void Scribble(Toolkit& tk) {
  for (int row = 1; row <= Pc::kRows; ++row) FillCells(tk, row, 1, 1, Pc::kColumns, 'a' + row, 0x07);
}

TEST_F(EditorTest, FreshCallDrawsFrameRowsAndStatusField) {
  Scribble(tk);
  pc.SetShiftFlags(0);
  Look();
  Press({kEscKey});
  EXPECT_EQ(Edit(), exit_code::kEsc);

  const EditorView& v = views.at(0);
  EXPECT_EQ(v.status, "\xB4 Line: 0001 Total: 0001 \xC3");
  EXPECT_EQ(v.row, 3);
  for (int col = 2; col <= 27; ++col) EXPECT_EQ(CellAttribute(pc, 20, col), 0x1E);
  EXPECT_EQ(CellChar(pc, 2, 1), 0xDA);
  EXPECT_EQ(CellChar(pc, 2, 80), 0xBF);
  EXPECT_EQ(CellChar(pc, 20, 1), 0xC0);
  EXPECT_EQ(CellChar(pc, 20, 28), 0xC4);
  EXPECT_EQ(CellChar(pc, 20, 80), 0xD9);
  EXPECT_EQ(CellChar(pc, 11, 80), 0xB3);
  EXPECT_EQ(CellAttribute(pc, 11, 1), 0x1E);
  for (int row = 3; row <= 19; ++row) {
    EXPECT_EQ(WindowRow(row), Padded(""));
    EXPECT_EQ(CellAttribute(pc, row, 40), 0x1F);  // the current row too, once the field is done
  }
  EXPECT_EQ(RowText(pc, 1), std::string(80, 'b'));  // outside the frame nothing is touched
  EXPECT_EQ(RowText(pc, 21), std::string(80, 'v'));
  EXPECT_TRUE(IsInsertOn(tk));
}

TEST_F(EditorTest, StatusFieldShowsTheLastFourDigits) {
  list = MakeList({}, 12400);
  list.Entry(12345) = "far down";
  pos = {12345, 3, 0};
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(views.at(0).status, "\xB4 Line: 2345 Total: 2345 \xC3");
}

TEST_F(EditorTest, ExitKeysReturnTheirCodesAndOtherKeysAreIgnored) {
  list = MakeList(NumberedLines(5));
  const std::pair<std::string, int> exits[] = {
      {Chr(keys::kCtrlEnter), 10},    {kEscKey, 27},
      {ExtendedKey(keys::kAltX), 45}, {ExtendedKey(keys::kAltN), 49},
      {ExtendedKey(keys::kF2), 60},   {ExtendedKey(keys::kF3), 61},
      {ExtendedKey(keys::kF10), 68},
  };
  for (const auto& [key, code] : exits) {
    SCOPED_TRACE(code);
    pos = {2, 4, 3};
    Press({key});
    EXPECT_EQ(Edit(), code);
    EXPECT_EQ(pos.entry, 2);
    EXPECT_EQ(pos.row, 4);
    EXPECT_EQ(pos.column, 3);
  }

  // F4, Alt+A, Ctrl+A and Backspace in column 0 change nothing at all.
  pos = {2, 4, 0};
  Look();
  for (const std::string& key : {ExtendedKey(62), ExtendedKey(30), Chr(1), Chr(keys::kBackspace)}) {
    Press({key});
    Look();
  }
  Press({kEscKey});
  Edit();
  for (const EditorView& v : views) EXPECT_EQ(v.screen, views.front().screen);
  EXPECT_EQ(pos.entry, 2);
  EXPECT_EQ(list.Entry(2), "entry 2");
}

TEST_F(EditorTest, PageKeysMoveWithinTheWindowOrRedrawIt) {
  list = MakeList(NumberedLines(30));
  // A mark in the window survives moves and is wiped by a redraw.
  auto mark = [this] { host.Then([this](Pc&) { WriteTextAt(tk, 10, 60, "#", 0x1F, tk.segment); }); };
  mark();
  Press({kPgDnKey});
  Look();
  Press({kPgDnKey});
  Look();
  mark();
  Press({kPgUpKey});
  Look();
  Press({kPgUpKey});
  Look();
  Press({kEscKey});
  Edit();

  const int want_entry[] = {17, 30, 14, 1};
  const int want_row[] = {19, 19, 3, 3};
  const bool redrawn[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const EditorView& v = views.at(static_cast<std::size_t>(i));
    EXPECT_EQ(v.entry, want_entry[i]);
    EXPECT_EQ(v.row, want_row[i]);
    EXPECT_EQ(ImageChar(v.screen, 10, 60) != '#', redrawn[i]);
  }
  // The first redraw shows entries 14 to 30, the second 1 to 17.
  EXPECT_EQ(ImageChar(views[1].screen, 3, 8), '1');
  EXPECT_EQ(ImageChar(views[1].screen, 3, 9), '4');
  for (int row = 3; row <= 19; ++row) EXPECT_EQ(WindowRow(row), Padded("entry " + std::to_string(row - 2)));
}

TEST_F(EditorTest, CursorColumnFollowsShorterEntries) {
  list = MakeList({std::string(50, 'x'), std::string(10, 'y'), std::string(60, 'z')});
  pos = {1, 3, 40};
  Press({kDownKey});
  Look();
  Press({kDownKey});
  Look();
  Press({kUpKey});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(views.at(0).column, 10);
  EXPECT_EQ(views.at(1).column, 10);
  EXPECT_EQ(views.at(1).entry, 3);
  EXPECT_EQ(views.at(2).column, 10);
  EXPECT_EQ(views.at(2).row, 4);
}

TEST_F(EditorTest, MovesFromAStartPosition) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    EditorPosition start;
    std::string key;
    EditorPosition want;
  };
  const Case cases[] = {
      {"PgDn stops on the last entry", NumberedLines(5), {2, 4, 6}, kPgDnKey, {5, 7, 6}},
      {"Up on the first entry", NumberedLines(3), {1, 3, 5}, kUpKey, {1, 3, 5}},
      {"Down on the last entry", NumberedLines(3), {3, 5, 5}, kDownKey, {3, 5, 5}},
      {"Tab in column 72", NumberedLines(2), {2, 4, 72}, Chr(keys::kTab), {2, 4, 77}},
      {"Tab in column 73", NumberedLines(2), {2, 4, 73}, Chr(keys::kTab), {2, 4, 73}},
      {"Tab in column 0", NumberedLines(2), {2, 4, 0}, Chr(keys::kTab), {2, 4, 5}},
      {"Left in column 0: no wrap to the entry before",
       NumberedLines(2),
       {2, 4, 0},
       ExtendedKey(keys::kLeft),
       {2, 4, 0}},
      {"Right in the last column: nor to the next",
       NumberedLines(2),
       {2, 4, 77},
       ExtendedKey(keys::kRight),
       {2, 4, 77}},
      {"a word move past a full entry stays on the last column",
       {std::string(78, 'w')},
       {1, 3, 70},
       ExtendedKey(keys::kCtrlRight),
       {1, 3, 77}},
      // The current entry can lie past the count when a new call recounts an empty last line; paging
      // down from there follows the same rule as long as it leads to a place in the window.
      {"PgDn past the count, up to the last entry", {"a"}, {3, 5, 0}, kPgDnKey, {1, 3, 0}},
      {"PgDn past the count would leave the window", {"a"}, {2, 3, 0}, kPgDnKey, {2, 3, 0}},
      {"PgDn past the count would show entries below 1", {"a"}, {19, 19, 0}, kPgDnKey, {19, 19, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list = MakeList(c.lines);
    pos = c.start;
    Press({c.key, kEscKey});
    Edit();
    EXPECT_EQ(pos.entry, c.want.entry);
    EXPECT_EQ(pos.row, c.want.row);
    EXPECT_EQ(pos.column, c.want.column);
  }
}

TEST_F(EditorTest, PageDownPastTheCountOnTheBottomRowRedrawsUpToTheLastEntry) {
  list = MakeList(NumberedLines(20));
  pos = {22, 19, 0};  // entries 21 and 22 opened and left empty in an earlier call
  Press({kPgDnKey, kEscKey});
  Edit();
  EXPECT_EQ(pos.entry, 20);
  EXPECT_EQ(pos.row, 19);
  for (int row = 3; row <= 19; ++row) EXPECT_EQ(WindowRow(row), Padded("entry " + std::to_string(row + 1)));
}

// An entry longer than the row shows cut, and keeps its whole text while the user only passes
// over it; a change to what the row shows cuts it for good.
TEST_F(EditorTest, LongEntriesShowCutAndAreCutOnlyWhenChanged) {
  const std::string long_text = std::string(70, 'a') + std::string(20, 'b');
  list = MakeList({long_text, long_text, long_text, "tail   "});
  Press({kDownKey, kDownKey, kInsKey, "x", kDownKey, kUpKey, kUpKey, kUpKey, kEscKey});
  Edit();
  EXPECT_EQ(WindowRow(3), long_text.substr(0, 78));
  EXPECT_EQ(CellChar(pc, 3, 80), 0xB3);  // the frame stands
  EXPECT_EQ(list.Entry(1), long_text);
  EXPECT_EQ(list.Entry(2), long_text);
  EXPECT_EQ(list.Entry(3), "x" + long_text.substr(1, 77));  // typed over: what the row held
  EXPECT_EQ(list.Entry(4), "tail");  // trailing spaces go once the entry has been current
}

TEST_F(EditorTest, NewCallDoesNotCountTrailingEmptyEntries) {
  list = MakeList({"a", "b", "", ""});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(views.at(0).total, 2);
}

TEST_F(EditorTest, StartingBelowTheTopRowKeepsTheWindowOnTheScreen) {
  Scribble(tk);
  list = MakeList(NumberedLines(5));
  pos = {2, 5, 0};
  Look();
  Press({kEscKey});
  Edit();
  const std::vector<std::pair<int, int>> changed = ChangedCells(SaveScreen(tk), views.at(0).screen);
  EXPECT_EQ(views.at(0).row, 5);
  EXPECT_EQ(RowText(pc, 2), std::string(80, 'c'));  // no frame
  EXPECT_EQ(RowText(pc, 4), std::string(80, 'e'));  // no rows
  EXPECT_EQ(WindowRow(5), Padded("entry 2"));
  EXPECT_EQ(views.at(0).status, "\xB4 Line: 0002 Total: 0005 \xC3");
  for (const auto& [row, col] : changed) EXPECT_EQ(row, 5);  // only the field's attribute
}

TEST_F(EditorTest, FrameAndShadowFollowTheLayout) {
  Scribble(tk);
  layout.width = 60;
  layout.shadow = true;
  Press({kEscKey});
  Edit();
  EXPECT_EQ(CellChar(pc, 2, 62), 0xBF);
  EXPECT_EQ(CellAttribute(pc, 5, 63), 8);  // dimming shadow on the right
  EXPECT_EQ(CellChar(pc, 5, 63), 'f');

  // A window too wide for a shadow gets none; one at column 1 has no room for a frame.
  Scribble(tk);
  layout.width = 78;
  Press({kEscKey});
  Edit();
  EXPECT_EQ(CellAttribute(pc, 21, 5), 0x07);

  Scribble(tk);
  layout.left = 1;
  Press({kEscKey});
  Edit();
  EXPECT_EQ(RowText(pc, 2), std::string(80, 'c'));
  EXPECT_EQ(WindowRow(3), Padded(""));
}

TEST_F(EditorTest, OneLineMovesScrollOnlyTheWindow) {
  Scribble(tk);
  list = MakeList(NumberedLines(30));
  for (int i = 0; i < 16; ++i) Press({kDownKey});
  host.Then([this](Pc&) { WriteTextAt(tk, 10, 60, "#", 0x1F, tk.segment); });
  Look();  // entry 17 on the bottom row
  Press({kDownKey});
  Look();  // scrolled: entry 18 on the bottom row
  Press({kUpKey});
  Look();  // a move within the window
  for (int i = 0; i < 15; ++i) Press({kUpKey});
  Look();  // entry 2 on the top row
  host.Then([this](Pc&) { WriteTextAt(tk, 12, 60, "#", 0x1F, tk.segment); });
  Press({kUpKey});
  Look();  // scrolled back: entry 1 on the top row
  Press({kEscKey});
  Edit();

  auto inside_window_or_status = [](int row, int col) {
    return (row >= 3 && row <= 19 && col >= 2 && col <= 79) || (row == 20 && col >= 2 && col <= 27);
  };
  for (std::size_t i = 1; i < views.size(); ++i)
    for (const auto& [row, col] : ChangedCells(views[i - 1].screen, views[i].screen))
      EXPECT_TRUE(inside_window_or_status(row, col)) << i << ": " << row << "," << col;

  const EditorView& down = views.at(1);
  EXPECT_EQ(down.entry, 18);
  EXPECT_EQ(ImageChar(down.screen, 9, 60), '#');  // moved with the window: scrolled, not redrawn
  for (int row = 3; row <= 17; ++row)
    EXPECT_EQ(down.screen.substr(CellOffset(row, 2), 156),
              views[0].screen.substr(CellOffset(row + 1, 2), 156));

  // Up within the window changes only the two rows it moves between.
  for (const auto& [row, col] : ChangedCells(views[1].screen, views[2].screen))
    EXPECT_TRUE(row == 18 || row == 19 || row == 20) << row;
  EXPECT_EQ(views.at(4).entry, 1);
  EXPECT_EQ(views.at(4).row, 3);
  EXPECT_EQ(ImageChar(views[4].screen, 13, 60), '#');
  EXPECT_EQ(WindowRow(3), Padded("entry 1"));
  EXPECT_EQ(WindowRow(19), Padded("entry 17"));
}

TEST_F(EditorTest, HelpLeavesScreenAndCursorAsTheyWere) {
  list = MakeList(NumberedLines(5));
  pos = {3, 5, 4};
  Look();
  Press({ExtendedKey(keys::kF1)});
  host.Then([this](Pc&) { views.push_back(View()); });  // the help page, waiting for its key
  Press({"x", "y"});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_NE(views.at(1).screen, views.at(0).screen);
  EXPECT_EQ(views.at(2).screen, views.at(0).screen);
  EXPECT_EQ(views.at(2).column, 4);
  EXPECT_EQ(views.at(2).cursor_row, 5);
  EXPECT_EQ(list.Entry(3), "entry 3");  // the key that closed the help went nowhere else
}

TEST_F(EditorTest, PrintListingDeclinedReturnsToTheSameScreen) {
  list = MakeList(NumberedLines(5));
  pos = {3, 5, 0};
  Look();
  Press({ExtendedKey(keys::kF9), kEscKey});  // the question left without an answer
  Look();
  Press({kEscKey});
  EXPECT_EQ(Edit(), exit_code::kEsc);
  EXPECT_EQ(views.at(1).screen, views.at(0).screen);
  EXPECT_EQ(pos.entry, 3);
  EXPECT_EQ(port.bytes, "");
}

}  // namespace
}  // namespace tambrix
