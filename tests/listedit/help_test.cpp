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

// A few lines of the page where they stand: the heading, the first and last lines of the text,
// the summary's heading and both columns of its first and last rows. The last row standing on
// row 23 shows the page did not scroll.
const Placed kAnchors[] = {
    {2, 26, "Tambrix Quick-Help Key List"},
    {5, 9, "Any text on the cursor line when Tambrix is invoked will be picked"},
    {14, 9, "from the DOS prompt."},
    {15, 31, "--- Key Summary ---"},
    {16, 9, "F1   Help (This Screen)"},
    {16, 44, "<ESC>   General Abort Key"},
    {23, 9, "End  End of current line"},
    {23, 44, "PgDn    Move down a full page"},
};

TEST_F(HelpTest, PageIsTheBoxedKeyListWithoutScrolling) {
  host.Then([&](Pc&) { page = SaveScreen(tk); });
  host.Extended(keys::kF1).Extended(keys::kF1);
  ShowHelp(tk, HandBackKey::kCtrlEnter);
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
    EXPECT_EQ(CellChar(pc, r, 1), 0xB3) << "row " << r;
    EXPECT_EQ(CellChar(pc, r, 80), 0xB3) << "row " << r;
  }
  for (const Placed& p : kAnchors) {
    EXPECT_EQ(RowText(pc, p.row).substr(static_cast<std::size_t>(p.column - 1), p.text.size()), p.text)
        << "row " << p.row;
  }
  for (int r : {3, 24}) {
    // A maker line: some text, centred between the sides.
    const std::string got = RowText(pc, r);
    const std::size_t first = got.find_first_not_of(' ', 1);
    const std::size_t last = got.find_last_not_of(' ', 78);
    ASSERT_LT(first, 79u) << "row " << r;
    const int margin_left = static_cast<int>(first) - 1;
    const int margin_right = 78 - static_cast<int>(last);
    EXPECT_LE(std::abs(margin_left - margin_right), 1) << got;
    EXPECT_GE(margin_left, 1);
  }
}

TEST_F(HelpTest, CursorStaysAndNothingScrollsAfterwards) {
  pc.console().Locate(7, 12);
  host.Key(keys::kEnter).Key(keys::kEnter);
  ShowHelp(tk, HandBackKey::kCtrlEnter);
  EXPECT_EQ(pc.console().CursorRow(), 7);
  EXPECT_EQ(pc.console().CursorColumn(), 12);
  pc.console().Print("z");
  EXPECT_EQ(RowText(pc, 1), std::string(80, '1'));
  EXPECT_EQ(CellChar(pc, 7, 12), 'z');
}

TEST_F(HelpTest, KeysAlreadyWaitingTurnAndCloseThePagesAtOnce) {
  pc.PressKey({'x', 0x2D});
  pc.PressKey({'y', 0x15});
  ShowHelp(tk, HandBackKey::kCtrlEnter);  // the script is empty: waiting for another key would throw
  EXPECT_EQ(pc.KeysWaiting(), 0);
  EXPECT_EQ(SaveScreen(tk), before);
}

TEST_F(HelpTest, EachCallDrawsTheSamePage) {
  ScreenImage second;
  host.Then([&](Pc&) { page = SaveScreen(tk); }).Key(13).Key(13);
  host.Then([&](Pc&) { second = SaveScreen(tk); }).Key(13).Key(13);
  ShowHelp(tk, HandBackKey::kCtrlEnter);
  ShowHelp(tk, HandBackKey::kCtrlEnter);
  EXPECT_EQ(page, second);
}

// Any key on the first page shows the second, the same box, with the keys and the placeholder
// syntax added since; a key there ends the help. Where the terminal cannot report Ctrl+Enter, the
// page names Ctrl+J in its place.
TEST_F(HelpTest, TheSecondPageNamesTheNewKeysAndThePlaceholders) {
  const Placed anchors[] = {
      {5, 9, "Parameters: an entry may hold {{name}} or {{name=default}}, as in"},
      {10, 9, "digits, _ or -; write \\{{ for a plain {{. A // in a default is text."},
      {16, 9, "ALT+C    Copy line to clipboard"},
      {16, 44, "CTRL+INS Copy line to clipboard"},
  };
  for (const HandBackKey hand_back : {HandBackKey::kCtrlEnter, HandBackKey::kCtrlJ}) {
    ScreenImage second;
    host.Key('x').Then([&](Pc&) { second = SaveScreen(tk); }).Key('y');
    ShowHelp(tk, hand_back);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(SaveScreen(tk), before);

    RestoreScreen(tk, second);
    EXPECT_EQ(RowText(pc, 1), "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_EQ(RowText(pc, 25), "\xC0" + std::string(78, '\xC4') + "\xD9");
    for (int r = 2; r <= 24; ++r) EXPECT_EQ(RowText(pc, r)[79], '\xB3') << "row " << r;
    for (const Placed& p : anchors) {
      EXPECT_EQ(RowText(pc, p.row).substr(static_cast<std::size_t>(p.column - 1), p.text.size()), p.text);
    }
    const std::string key = hand_back == HandBackKey::kCtrlJ ? "CTRL+J " : "CTRL+ENTER ";
    EXPECT_EQ(RowText(pc, 17).substr(43, key.size()), key);
    RestoreScreen(tk, before);
  }
}

}  // namespace
}  // namespace tambrix
