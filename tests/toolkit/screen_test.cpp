/*
 * Tests the screen toolkit against a headless PC's text buffer: writing text, filling and painting
 * rectangles, saving and restoring the whole buffer, scrolling regions, attribute arithmetic,
 * framed windows with shadows, and frame piece sets. Positions are 1-based rows and columns on an
 * 80 by 25 grid. Each cell is two bytes, character then attribute, so a saved image is 4000 bytes.
 * Writes go by a linear offset rather than clipping per row, so text running off a row continues
 * on the next. InitScreenToolkit runs before any drawing in the fixtures.
 */
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "support/screen_cells.h"
#include "toolkit/frames.h"

namespace tambrix {
namespace {

using testing_support::CellOffset;

struct ScreenTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  void SetUp() override { InitScreenToolkit(tk); }
};

TEST_F(ScreenTest, WriteTextAtIsLinearAndStaysInsideTheBuffer) {
  // Offset is ((row-1)*80 + (col-1))*2: row 4, column 16 gives (240 + 15) * 2 = 510 for 'a', 511
  // for its attribute and 512 for 'b'.
  WriteTextAt(tk, 4, 16, "ab", 0x1F, 0xB800);
  EXPECT_EQ(pc.Display(0xB800)[510], 'a');
  EXPECT_EQ(pc.Display(0xB800)[512], 'b');
  EXPECT_EQ(pc.Display(0xB800)[511], 0x1F);

  WriteTextAt(tk, 1, 79, "WXYZ", 0x07, 0xB800);
  EXPECT_EQ(RowText(pc, 1).substr(78), "WX");
  EXPECT_EQ(RowText(pc, 2).substr(0, 2), "YZ");

  // Past the last cell nothing is written: the buffer ends there.
  const ScreenImage before = SaveScreen(tk);
  // Row 25, column 80 is offset 3998, the last cell: only '1' fits there, so the check that
  // follows excludes those two bytes.
  WriteTextAt(tk, 25, 80, "123", 0x07, 0xB800);
  EXPECT_EQ(CellChar(pc, 25, 80), '1');
  WriteTextAt(tk, 0, 1, "zz", 0x07, 0xB800);  // row 0 lies before the buffer
  FillCells(tk, 26, 1, 3, 80, 'q', 0x07);
  EXPECT_EQ(SaveScreen(tk).substr(0, 3998), before.substr(0, 3998));

  // Before the first cell the characters that fall off are used up: the rest lands where a linear
  // run puts it.
  WriteTextAt(tk, 0, 80, "ab", 0x07, 0xB800);
  EXPECT_EQ(CellChar(pc, 1, 1), 'b');
  WriteTextAt(tk, 1, -2, "wxyz", 0x07, 0xB800);
  EXPECT_EQ(CellChar(pc, 1, 1), 'z');
}

TEST_F(ScreenTest, FillCellsAndPaintAttributesTouchExactlyTheRectangle) {
  const ScreenImage blank = SaveScreen(tk);
  // Arguments are top row, left column, height and width: rows 5 to 6, columns 10 to 12.
  FillCells(tk, 5, 10, 2, 3, 'x', 0x4E);
  ScreenImage expected = blank;
  for (int row : {5, 6})
    for (int col = 10; col <= 12; ++col) {
      expected[CellOffset(row, col)] = 'x';
      expected[CellOffset(row, col) + 1] = 0x4E;
    }
  EXPECT_EQ(SaveScreen(tk), expected);

  // Columns 79 to 82 of row 7 become columns 79 and 80 there, then 1 and 2 of row 8.
  FillCells(tk, 7, 79, 1, 4, '#', 0x07);  // wraps linearly onto row 8
  EXPECT_EQ(RowText(pc, 8).substr(0, 2), "##");

  // Only attributes change: the characters of row 5, columns 9 to 13 stay " xxx ".
  PaintAttributes(tk, 5, 9, 2, 5, 0x70);
  EXPECT_EQ(RowText(pc, 5).substr(8, 5), " xxx ");
  EXPECT_EQ(CellAttribute(pc, 6, 13), 0x70);
  // A zero height or width draws nothing.
  FillCells(tk, 1, 1, 0, 5, 'n', 0);
  FillCells(tk, 1, 1, 5, 0, 'n', 0);
  EXPECT_EQ(CellChar(pc, 1, 1), ' ');
}

TEST_F(ScreenTest, SaveAndRestoreAreByteExactAndFollowTheVideoMode) {
  WriteTextAt(tk, 3, 3, "keep", 0x5A, 0xB800);
  const ScreenImage saved = SaveScreen(tk);
  ASSERT_EQ(saved.size(), 4000u);
  DrawWindow(tk, 2, 2, 10, 30, 2, 4, 0x70, 0x3F);
  RestoreScreen(tk, saved);
  EXPECT_EQ(SaveScreen(tk), saved);

  // The remaining 3996 bytes keep what the last restore put there.
  RestoreScreen(tk, "AbCd");  // a short image restores only its own bytes
  EXPECT_EQ(SaveScreen(tk).substr(0, 4), "AbCd");
  EXPECT_EQ(SaveScreen(tk).substr(4), saved.substr(4));

  pc.SetVideoMode(7);
  // SaveScreen and RestoreScreen use whatever segment DisplaySegment gives for the current video
  // mode.
  EXPECT_EQ(DisplaySegment(tk), 0xB000);
  pc.Display(0xB000)[0] = 'M';
  EXPECT_EQ(SaveScreen(tk)[0], 'M');
}

TEST_F(ScreenTest, ScrollRegionTakesLeftRightTopBottomOrder) {
  WriteTextAt(tk, 5, 10, "A", 0x07, 0xB800);
  WriteTextAt(tk, 6, 10, "B", 0x07, 0xB800);
  // Arguments are left, right, top, bottom, line count and fill attribute. Scrolling rows 5 to 6
  // up by one moves B to row 5 and blanks row 6 in 0x1F.
  ScrollRegionUp(tk, 10, 20, 5, 6, 1, 0x1F);
  EXPECT_EQ(CellChar(pc, 5, 10), 'B');
  EXPECT_EQ(CellAttribute(pc, 6, 10), 0x1F);
  ScrollRegionDown(tk, 10, 20, 5, 6, 1, 0x2F);
  EXPECT_EQ(CellChar(pc, 6, 10), 'B');
  EXPECT_EQ(CellAttribute(pc, 5, 10), 0x2F);
  // A line count of 0 blanks the whole region: column 20 takes 0x30, while column 21, outside it,
  // keeps 0x07.
  ScrollRegionUp(tk, 10, 20, 5, 6, 0, 0x30);
  EXPECT_EQ(CellChar(pc, 6, 10), ' ');
  EXPECT_EQ(CellAttribute(pc, 6, 20), 0x30);
  EXPECT_EQ(CellAttribute(pc, 6, 21), 0x07);
}

TEST(AttributeTest, Arithmetic) {
  struct Case {
    int fg, bg, attr;
  };
  // Attribute is background*16 + foreground, with foregrounds 16 to 31 setting the top bit: (30,
  // 1) gives 0x80 | 0x10 | 0x0E = 0x9E.
  for (Case c : {Case{15, 1, 0x1F}, Case{30, 1, 0x9E}, Case{7, 0, 0x07}, Case{31, 4, 0xCF}}) {
    EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.attr);
    EXPECT_EQ(ForegroundOf(c.attr), c.fg);
    EXPECT_EQ(BackgroundOf(c.attr), c.bg);
  }
  EXPECT_EQ(MakeAttribute(1, 9), 0x91);  // a bright background sets the blink bit
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  // Each of the 256 attribute values must reach the console unchanged.
  for (int attr = 0; attr < 256; ++attr) {
    SetTextAttribute(tk, attr);
    ASSERT_EQ(pc.console().Attribute(), attr);
  }
}

struct WindowTest : ScreenTest {
  ScreenImage Before() {
    // Filling every cell with dots makes any cell a drawing touches show up against the
    // background.
    for (int row = 1; row <= 25; ++row) WriteTextAt(tk, row, 1, std::string(80, '.'), 0x07, 0xB800);
    return SaveScreen(tk);
  }
};

TEST_F(WindowTest, SmallestWindowAndRefusals) {
  Before();
  pc.console().Locate(20, 20);
  pc.console().SetColour(2, 0);
  // Arguments after the position are height, width, frame style, shadow kind, frame attribute and
  // inside attribute. The console keeps the frame attribute and a hidden cursor, but its position
  // does not move.
  DrawWindow(tk, 5, 10, 3, 3, 1, 0, 0x1E, 0x3F);
  EXPECT_EQ(RowText(pc, 5).substr(9, 3), "\xDA\xC4\xBF");
  EXPECT_EQ(RowText(pc, 6).substr(9, 3), "\xB3 \xB3");
  EXPECT_EQ(RowText(pc, 7).substr(9, 3), "\xC0\xC4\xD9");
  EXPECT_EQ(CellAttribute(pc, 6, 11), 0x3F);
  EXPECT_EQ(CellAttribute(pc, 5, 10), 0x1E);
  EXPECT_EQ(pc.console().Attribute(), 0x1E);
  EXPECT_FALSE(pc.console().CursorVisible());
  EXPECT_EQ(pc.console().CursorRow(), 20);
  EXPECT_EQ(pc.console().CursorColumn(), 20);

  pc.console().ShowCursor(true);
  pc.console().SetColour(2, 0);
  const ScreenImage now = SaveScreen(tk);
  // A height or width below 3 is refused, leaving the screen, cursor visibility and attribute as
  // they were.
  DrawWindow(tk, 5, 30, 2, 10, 1, 0, 0x1E, 0x3F);
  DrawWindow(tk, 5, 30, 10, 2, 1, 0, 0x1E, 0x3F);
  EXPECT_EQ(SaveScreen(tk), now);
  EXPECT_TRUE(pc.console().CursorVisible());
  EXPECT_EQ(pc.console().Attribute(), 0x02);
}

TEST_F(WindowTest, ShadowCellsOfEachKind) {
  struct Case {
    int kind;
    int side_from;
    int below_from;
    bool solid;
  };
  // The window covers rows 5 to 8 and columns 10 to 15. Kinds 1 and 3 shade columns 8 and 9 and a
  // row below starting at column 8; kinds 2 and 4 shade columns 16 and 17 and a row below starting
  // at 12. Kinds 1 and 2 blank the cells with attribute 0; kinds 3 and 4 keep the characters and
  // set attribute 8.
  for (Case c : {Case{1, 8, 8, true}, Case{2, 16, 12, true}, Case{3, 8, 8, false}, Case{4, 16, 12, false}}) {
    SCOPED_TRACE(c.kind);
    const ScreenImage before = Before();
    DrawWindow(tk, 5, 10, 4, 6, 1, c.kind, 0x70, 0x3F);
    ScreenImage expected = before;
    auto shade = [&](int row, int col) {
      const std::size_t at = CellOffset(row, col);
      if (c.solid) expected[at] = ' ';
      expected[at + 1] = static_cast<char>(c.solid ? 0 : 8);
    };
    for (int row = 6; row <= 9; ++row) shade(row, c.side_from), shade(row, c.side_from + 1);
    for (int col = c.below_from; col < c.below_from + 6; ++col) shade(9, col);
    const ScreenImage after = SaveScreen(tk);
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const bool in_window = row >= 5 && row <= 8 && col >= 10 && col <= 15;
        // Inside cells belong to the window itself; every other cell must match the expected
        // shadow or stay as it was.
        if (in_window) continue;
        ASSERT_EQ(after.substr(CellOffset(row, col), 2), expected.substr(CellOffset(row, col), 2))
            << row << "," << col;
      }
  }
}

TEST(FramePiecesTest, EveryStyleAndOutOfRange) {
  // Top-left, top, top-right, side, bottom-left, bottom, bottom-right.
  const char* const kStyles[] = {
      "       ",
      "\xDA\xC4\xBF\xB3\xC0\xC4\xD9",
      "\xC9\xCD\xBB\xBA\xC8\xCD\xBC",
      "\xD5\xCD\xB8\xB3\xD4\xCD\xBE",
      "\xD6\xC4\xB7\xBA\xD3\xC4\xBD",
      "\xC2\xC4\xC2\xB3\xC0\xC4\xD9",
      "\xCB\xCD\xCB\xBA\xC8\xCD\xBC",
      "\xD2\xC4\xD2\xBA\xC8\xCD\xBC",
      "\xD1\xCD\xD1\xB3\xC0\xC4\xD9",
      " \xC4   \xC4 ",
      " \xCD   \xCD ",
      "\xDB\xDF\xDB\xDB\xDB\xDC\xDB",
      "\xB2\xB2\xB2\xB2\xB2\xB2\xB2",
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
  };
  for (int style = 0; style < 14; ++style) {
    SCOPED_TRACE(style);
    const std::optional<FramePieceSet> p = FramePieces(style);
    ASSERT_TRUE(p.has_value());
    // The seven pieces, joined in the order listed above, must match the table byte for byte.
    EXPECT_EQ(p->top_left + p->top + p->top_right + p->side + p->bottom_left + p->bottom + p->bottom_right,
              kStyles[style]);
  }
  // Styles are 0 to 13; anything outside that range yields no set.
  EXPECT_FALSE(FramePieces(14).has_value());
  EXPECT_FALSE(FramePieces(-1).has_value());
}

}  // namespace
}  // namespace tambrix
