#include "platform/session/pc_region.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/terminal/pc_picture.h"
#include "support/cells.h"

namespace tambrix {
namespace {

using testing_support::PutText;

struct PlaceCase {
  int rows;
  int columns;
  int cursor_row;  // 0-based, as the shell's screen counts
  int cursor_column;
  int top;
  int left;
};

TEST(PcRegion, PlacedAroundTheCursor) {
  const PlaceCase cases[] = {
      {25, 80, 10, 5, 0, 0},
      {25, 80, 24, 79, 0, 0},
      // The 25 rows ending at the cursor's, once it is below the first 25.
      {40, 120, 24, 0, 0, 0},
      {40, 120, 25, 0, 1, 0},
      {40, 120, 39, 79, 15, 0},
      // Right of column 80, the 80 columns from the cursor, at most the last 80.
      {60, 200, 10, 80, 0, 80},
      {60, 200, 10, 100, 0, 100},
      {60, 200, 10, 120, 0, 120},
      {60, 200, 10, 199, 0, 120},
      {40, 120, 10, 80, 0, 40},
  };
  for (const PlaceCase& c : cases) {
    CellGrid screen;
    screen.Resize(c.rows, c.columns, Cell{});
    PcRegion region;
    region.Place(screen, c.cursor_row, c.cursor_column);
    EXPECT_EQ(region.top(), c.top) << c.rows << "x" << c.columns << " at " << c.cursor_row << ","
                                   << c.cursor_column;
    EXPECT_EQ(region.left(), c.left) << c.rows << "x" << c.columns << " at " << c.cursor_row << ","
                                     << c.cursor_column;
  }
}

// A shell's screen of 40 x 200 with the cursor at row 30, column 100: the region is rows 6-30,
// columns 100-179, and the cursor in the region's bottom-left corner.
class PcRegionTest : public ::testing::Test {
 protected:
  static constexpr int kCursorRow = 30;
  static constexpr int kCursorColumn = 100;
  static constexpr int kTop = 6;
  static constexpr int kLeft = 100;

  PcRegionTest() {
    screen.Resize(40, 200, Cell{});
    std::span<Cell> row = screen.Row(kCursorRow);
    PutText(row, 99, U"LA");
    PutText(row, 101, U"\u00e9", CellStyle{Colour::Indexed(1), {}});
    PutText(row, 102, U"\u2500", CellStyle{{}, {}, CellStyle::kBold});
    PutText(row, 103, U"\u65e5",
            CellStyle{Colour{Colour::kRgb, 250, 250, 80}, Colour{Colour::kRgb, 0, 0, 170}});
    PutText(row, 105, U"r", CellStyle{{}, {}, CellStyle::kReverse});
    PutText(row, 106, U"k", CellStyle{{}, Colour::Indexed(12), CellStyle::kBlink});
    PutText(row, 107, U"\ue0b0");
    PutText(row, 108, U"u", CellStyle{Colour::Indexed(2), {}, 0, 1});
    PutText(screen.Row(kTop), kLeft, U"T");
    PutText(screen.Row(kTop - 1), kLeft, U"N");
    PutText(row, 180, U"R");
  }
  // The code and attribute at (row, column) of the PC's display, both 0-based.
  std::pair<int, int> Display(int row, int column) const {
    const auto display = pc.ActiveDisplay();
    const int at = (row * Pc::kColumns + column) * 2;
    return {display[at], display[at + 1]};
  }
  void Poke(int row, int column, std::uint8_t code, std::uint8_t attribute) {
    const auto display = pc.ActiveDisplay();
    const int at = (row * Pc::kColumns + column) * 2;
    display[at] = code;
    display[at + 1] = attribute;
  }
  // What the picture shows after the pop-up drew on the PC's display.
  CellGrid Painted() const {
    CellGrid picture = screen;
    region.Paint(pc, false, picture);
    return picture;
  }
  Cell PcCellAt(int row, int column) const {
    const auto [code, attribute] = Display(row, column);
    return PcCell(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(attribute), false, false);
  }

  CellGrid screen;
  HeadlessHost host;
  Pc pc{host};
  PcRegion region;
};

TEST_F(PcRegionTest, MakesTheCodePage437ImageOfTheRegion) {
  region.MakeImage(screen, kCursorRow, kCursorColumn, 0, pc);
  ASSERT_EQ(region.top(), kTop);
  ASSERT_EQ(region.left(), kLeft);
  const std::pair<int, int> expected[] = {
      {'A', 0x07},                // the region starts at the cursor
      {0x82, 0x04},               // é, red
      {0xC4, 0x0F},               // a box line, bold is bright
      {0xFE, 0x1E},               // a wide character has no form: the replacement glyph, in colours snapped
      {' ', 0x1E},                // and its second half a blank
      {'r', 0x70},  {'k', 0x97},  // the bright background loses its brightness to blink
      {0xFE, 0x07},               // a private-use glyph
      {'u', 0x02},
  };
  for (int column = 0; column < static_cast<int>(std::size(expected)); ++column) {
    EXPECT_EQ(Display(24, column), expected[column]) << column;
  }
  EXPECT_EQ(Display(0, 0), std::make_pair(int{'T'}, 0x07));
  EXPECT_EQ(Display(24, 79), std::make_pair(int{' '}, 0x07));  // column 180 is outside
}

TEST_F(PcRegionTest, MonochromeImageShowsEmphasis) {
  pc.SetVideoMode(7);
  region.MakeImage(screen, kCursorRow, kCursorColumn, 0, pc);
  EXPECT_EQ(Display(24, 1).second, 0x07);  // colours mean nothing
  EXPECT_EQ(Display(24, 2).second, 0x0F);
  EXPECT_EQ(Display(24, 5).second, 0x70);
  EXPECT_EQ(Display(24, 6).second, 0x87);
  EXPECT_EQ(Display(24, 8).second, 0x01);
}

struct CursorCase {
  std::uint8_t mode;
  int style;  // the shell's DECSCUSR style
  int start;
  int end;
  int shown;  // the style the PC's cursor shows with
};

TEST_F(PcRegionTest, CursorStandsWhereTheShellsDoesInItsShape) {
  const CursorCase cases[] = {
      {3, 0, 6, 7, 3}, {3, 1, 0, 7, 1},  {3, 2, 0, 7, 1},   {3, 4, 6, 7, 3},
      {3, 6, 6, 7, 3}, {7, 2, 0, 13, 1}, {7, 3, 11, 12, 3},
  };
  for (const CursorCase& c : cases) {
    pc.SetVideoMode(c.mode);
    region.MakeImage(screen, kCursorRow, kCursorColumn, c.style, pc);
    EXPECT_EQ(pc.console().CursorRow(), 25);
    EXPECT_EQ(pc.console().CursorColumn(), 1);
    EXPECT_EQ(pc.console().CursorStart(), c.start) << int{c.mode} << " " << c.style;
    EXPECT_EQ(pc.console().CursorEnd(), c.end) << int{c.mode} << " " << c.style;
    const Picture::Cursor cursor = PcCursor(pc, region.top(), region.left());
    EXPECT_EQ(cursor.row, kCursorRow);
    EXPECT_EQ(cursor.column, kCursorColumn);
    EXPECT_EQ(cursor.style, c.shown) << int{c.mode} << " " << c.style;
  }
}

// Where the pop-up left the image as it was, the shell's own cells show, whatever the image made
// of them; where it drew, its cells.
TEST_F(PcRegionTest, PaintsWhatThePopUpChangedOverTheShellsScreen) {
  region.MakeImage(screen, kCursorRow, kCursorColumn, 0, pc);
  EXPECT_EQ(Painted().cells, screen.cells);

  for (int column = 10; column < 15; ++column) Poke(3, column, 0xCD, 0x1F);
  Poke(24, 2, 'x', 0x4E);
  const CellGrid picture = Painted();
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const bool drawn = (row == kTop + 3 && column >= kLeft + 10 && column < kLeft + 15) ||
                         (row == kCursorRow && column == kLeft + 2);
      const Cell expected = drawn ? PcCellAt(row - kTop, column - kLeft) : screen.At(row, column);
      ASSERT_EQ(picture.At(row, column), expected) << row << "," << column;
    }
  }

  // The pop-up ends and the PC's display holds the image again: the shell's screen, exactly.
  for (int column = 10; column < 15; ++column) Poke(3, column, ' ', 0x07);
  Poke(24, 2, 0xC4, 0x0F);
  EXPECT_EQ(Painted().cells, screen.cells);
}

// Half a wide character cannot show: where the pop-up changed either half, both are the PC's;
// where the region's edge cuts one the pop-up drew beside, its outer half is a blank.
TEST_F(PcRegionTest, WideCharactersAreNeverShownInHalves) {
  PutText(screen.Row(10), kLeft - 1, U"\u8a9e");
  PutText(screen.Row(11), kLeft + 79, U"\u8a9e");
  PutText(screen.Row(12), kLeft + 40, U"\u8a9e\u8a9e");
  region.MakeImage(screen, kCursorRow, kCursorColumn, 0, pc);

  Poke(24, 4, '*', 0x07);          // the second half of the wide character at 103
  Poke(10 - kTop, 0, '|', 0x07);   // the second half of one cut by the left edge
  Poke(11 - kTop, 79, '|', 0x07);  // the first half of one cut by the right edge
  Poke(12 - kTop, 40, '*', 0x07);  // the first half of the first of two
  const CellGrid picture = Painted();
  EXPECT_EQ(picture.At(kCursorRow, kLeft + 3), PcCellAt(24, 3));
  EXPECT_EQ(picture.At(kCursorRow, kLeft + 4), PcCellAt(24, 4));
  EXPECT_EQ(picture.At(10, kLeft - 1), Cell{});
  EXPECT_EQ(picture.At(10, kLeft), PcCellAt(10 - kTop, 0));
  EXPECT_EQ(picture.At(11, kLeft + 79), PcCellAt(11 - kTop, 79));
  EXPECT_EQ(picture.At(11, kLeft + 80), Cell{});
  EXPECT_EQ(picture.At(12, kLeft + 40), PcCellAt(12 - kTop, 40));
  EXPECT_EQ(picture.At(12, kLeft + 41), PcCellAt(12 - kTop, 41));
  EXPECT_EQ(picture.At(12, kLeft + 42), screen.At(12, kLeft + 42));  // the second one stays whole
  EXPECT_EQ(picture.At(12, kLeft + 43), screen.At(12, kLeft + 43));
  // Where the pop-up drew nothing, a wide character the edge cuts stays whole.
  Poke(10 - kTop, 0, ' ', 0x07);
  Poke(11 - kTop, 79, 0xFE, 0x07);
  const CellGrid restored = Painted();
  EXPECT_EQ(restored.At(10, kLeft - 1), screen.At(10, kLeft - 1));
  EXPECT_EQ(restored.At(11, kLeft + 80), screen.At(11, kLeft + 80));
}

}  // namespace
}  // namespace tambrix
