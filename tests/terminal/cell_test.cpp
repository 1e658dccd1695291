#include "platform/terminal/cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cells.h"

namespace tambrix {
namespace {

using testing_support::PutText;

const CellStyle kRed = CellStyle{Colour::Indexed(1), {}, CellStyle::kBold};
const CellStyle kTeal = CellStyle{Colour{Colour::kRgb, 0, 128, 128}, {}, CellStyle::kItalic, 2};
const CellStyle kOnBlue = CellStyle{{}, Colour::Indexed(4)};

struct Piece {
  int column;
  std::u32string text;
  CellStyle style;
};

struct RowCase {
  const char* what;
  std::vector<Piece> pieces;
  std::string text;  // what the compact line keeps of the characters
  std::size_t runs;
};

// A row kept compactly comes back cell for cell, keeping only its text and a run per change of
// style or per cell that is not one simple character.
TEST(CompactLine, RowsComeBackCellForCell) {
  const RowCase cases[] = {
      {"plain ASCII", {{0, U"total 48", {}}}, "total 48", 1},
      {"text further along", {{30, U"x", {}}}, std::string(30, ' ') + "x", 1},
      {"styles changing mid-row",
       {{0, U"ab", {}}, {2, U"cd", kRed}, {4, U"ef", kTeal}, {6, U"g", {}}},
       "abcdefg",
       4},
      {"wide characters", {{0, U"\u65e5\u672c\U0001f600x", kRed}}, "\u65e5\u672c\U0001f600x", 4},
      {"combining marks", {{0, U"e\u0301a\u0301\u0323b", {}}}, "e\u0301a\u0301\u0323b", 3},
      {"a wide character in the last columns", {{77, U"x\u65e5", {}}}, std::string(77, ' ') + "x\u65e5", 2},
      {"blanks of a background colour at the end are kept",
       {{0, U"ab", {}}, {2, U"   ", kOnBlue}},
       "ab   ",
       2},
      {"blanks of the default style at the end are not", {{0, U"ab   ", {}}}, "ab", 1},
      {"a row of blanks", {}, "", 0},
      {"a row of coloured blanks", {{0, std::u32string(80, U' '), kOnBlue}}, std::string(80, ' '), 1},
  };
  for (const RowCase& c : cases) {
    std::vector<Cell> row(80);
    for (const Piece& piece : c.pieces) PutText(row, piece.column, piece.text, piece.style);
    const CompactLine line = CompactRow(row);
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(line.runs.size(), c.runs) << c.what;
    std::vector<Cell> back(80);
    back[5].chars[0] = U'#';  // whatever the row held before goes
    ExpandLine(line, back);
    EXPECT_EQ(back, row) << c.what;
  }
}

// A write over half a wide character leaves the other half in the shell's screen: it is kept as
// the blank that terminals show there, and every cell after it stays in its column.
TEST(CompactLine, HalvesOfWideCharactersAreKeptAsBlanks) {
  const CellStyle red = CellStyle{Colour::Indexed(1), {}};
  std::vector<Cell> row(20);
  PutText(row, 0, U"\u65e5", red);
  PutText(row, 1, U"x");  // over its second half
  PutText(row, 2, U"\u65e5", red);
  PutText(row, 2, U"y");  // over its first half
  PutText(row, 4, U"\u65e5\u65e5z");
  PutText(row, 5, U"\u672c");  // over the first's second half and the second's first
  std::vector<Cell> expected(20);
  PutText(expected, 0, U" ", red);
  PutText(expected, 1, U"xy");
  PutText(expected, 3, U" ", red);
  PutText(expected, 4, U" \u672c z");
  std::vector<Cell> back(20);
  ExpandLine(CompactRow(row), back);
  EXPECT_EQ(back, expected);
}

// A line expands into a row of another width: blanks after it, or cut, never half a wide
// character.
TEST(CompactLine, ExpandsIntoRowsOfOtherWidths) {
  std::vector<Cell> row(12);
  PutText(row, 0, U"abcdefghi\u65e5", kRed);
  const CompactLine line = CompactRow(row);

  std::vector<Cell> wider(20);
  ExpandLine(line, wider);
  EXPECT_TRUE(std::equal(row.begin(), row.end(), wider.begin()));
  EXPECT_EQ(wider[12], Cell{});
  EXPECT_EQ(wider[19], Cell{});

  std::vector<Cell> narrower(10);
  ExpandLine(line, narrower);
  EXPECT_TRUE(std::equal(narrower.begin(), narrower.end() - 1, row.begin()));
  EXPECT_EQ(narrower[9], Cell{});
}

}  // namespace
}  // namespace tambrix
