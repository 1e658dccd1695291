#include "listedit/help.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless/headless_host.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

struct HelpTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  ScreenImage before;
  ScreenImage page;

  void SetUp() override {
    for (int r = 1; r <= Pc::kRows; ++r) FillCells(tk, r, 1, 1, Pc::kColumns, '0' + r % 10, 0x4E);
    before = SaveScreen(tk);
    SetTextAttribute(tk, 0x1F);  // what the editor's field leaves set when it hands F1 back
  }
};

struct Placed {
  int row, column;
  std::string text;
};

// The texts of the page and where they stand; every other inner cell is a blank.
const Placed kPage[] = {
    {2, 26, "Tambrix Quick-Help Key List"},
    {5, 9, "Any text on the cursor line when Tambrix is invoked will be picked"},
    {6, 9, "off the screen. You may (S)earch for the text, or (A)dd it to the"},
    {7, 9, "list of tambrixes. ESC aborts either operation. A comment may be"},
    {8, 9, "added by using '//' (double slashs). Text after that is ignored."},
    {9, 9, "While in Tambrix, CTRL+ENTER selects the highlighted text and will"},
    {10, 9, "save the file and return the text to the original program. ALT+X"},
    {11, 9, "saves the file, but returns nothing. ESC aborts any changes, doesn't"},
    {12, 9, "save anything, and doesn't return anything."},
    {13, 9, "Uninstalling Tambrix should only be done if Tambrix was activated"},
    {14, 9, "from the DOS prompt."},
    {15, 31, "--- Key Summary ---"},
    {16, 9, "F1   Help (This Screen)"},
    {16, 44, "<ESC>   General Abort Key"},
    {17, 9, "F2   Search"},
    {17, 44, "CTRL+Y  Delete Current Line"},
    {18, 9, "F3   Sort"},
    {18, 44, "ALT+X   Save File, No text Return"},
    {19, 9, "F9   Print Tambrix list"},
    {19, 44, "CTRL+ENTER Save File, Return Text"},
    {20, 9, "F10  Set to unload from Memory"},
    {20, 44, "ALT+N   Find next 'Search' match"},
    {21, 9, "PgUp Move up a full page"},
    {21, 44, "INS     Toggle Insert Mode"},
    {22, 9, "Home Beginning of line"},
    {22, 44, "Enter   Inserts new line"},
    {23, 9, "End  End of current line"},
    {23, 44, "PgDn    Move down a full page"},
};

TEST_F(HelpTest, PageIsTheBoxedKeyListWithoutScrolling) {
  host.Then([&](Pc&) { page = SaveScreen(tk); });
  host.Extended(keys::kF1);
  ShowHelp(tk);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(pc.KeysWaiting(), 0);  // the closing key is taken, F1 included
  EXPECT_EQ(SaveScreen(tk), before);

  RestoreScreen(tk, page);
  EXPECT_EQ(RowText(pc, 1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(pc, 25), "\xC0" + std::string(78, '\xC4') + "\xD9");
  for (int r = 1; r <= Pc::kRows; ++r) {
    EXPECT_EQ(RowAttributes(pc, r), std::vector<std::uint8_t>(80, 0x1F)) << "row " << r;
  }

  for (int r = 2; r <= 24; ++r) {
    SCOPED_TRACE(r);
    std::string want = "\xB3" + std::string(78, ' ') + "\xB3";
    for (const Placed& p : kPage) {
      if (p.row == r) want.replace(static_cast<std::size_t>(p.column - 1), p.text.size(), p.text);
    }
    const std::string got = RowText(pc, r);
    if (r == 3 || r == 24) {
      // A maker line: some text, centred between the sides.
      const std::size_t first = got.find_first_not_of(' ', 1);
      const std::size_t last = got.find_last_not_of(' ', 78);
      ASSERT_LT(first, 79u);
      const int margin_left = static_cast<int>(first) - 1;
      const int margin_right = 78 - static_cast<int>(last);
      EXPECT_LE(std::abs(margin_left - margin_right), 1) << got;
      EXPECT_GE(margin_left, 1);
      want.replace(first, last - first + 1, got.substr(first, last - first + 1));
    }
    EXPECT_EQ(got, want);
  }
}

TEST_F(HelpTest, CursorStaysAndNothingScrollsAfterwards) {
  pc.console().Locate(7, 12);
  host.Key(keys::kEnter);
  ShowHelp(tk);
  EXPECT_EQ(pc.console().CursorRow(), 7);
  EXPECT_EQ(pc.console().CursorColumn(), 12);
  pc.console().Print("z");
  EXPECT_EQ(RowText(pc, 1), std::string(80, '1'));
  EXPECT_EQ(CellChar(pc, 7, 12), 'z');
}

TEST_F(HelpTest, AKeyAlreadyWaitingClosesThePageAtOnce) {
  pc.PressKey({'x', 0x2D});
  ShowHelp(tk);  // the script is empty: waiting for another key would throw
  EXPECT_EQ(pc.KeysWaiting(), 0);
  EXPECT_EQ(SaveScreen(tk), before);
}

TEST_F(HelpTest, EachCallDrawsTheSamePage) {
  ScreenImage second;
  host.Then([&](Pc&) { page = SaveScreen(tk); }).Key(13);
  host.Then([&](Pc&) { second = SaveScreen(tk); }).Key(13);
  ShowHelp(tk);
  ShowHelp(tk);
  EXPECT_EQ(page, second);
}

}  // namespace
}  // namespace tambrix
