/*
 * Checks how a PC text cell and the PC's cursor become what the terminal shows. PcCell turns a
 * character code and attribute byte into a glyph and style: ANSI colour indices, CGA RGB colours
 * when the terminal takes truecolor, or the terminal's own colours with bold, underline, reverse
 * and blink on the monochrome adapter. TruecolorTerminal judges a string for that choice. PcCursor
 * reads the cursor's shape from the BIOS data area and its place from the console, offset into the
 * terminal.
 */
#include "platform/terminal/pc_picture.h"

#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "platform/headless/headless_host.h"
#include "support/cells.h"

namespace tambrix {
namespace {

// Builds a 24-bit colour, the form the CGA cases expect when truecolor is set.
constexpr Colour Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Colour{Colour::kRgb, red, green, blue};
}

// One row of the table: the code and attribute given, the adapter and colour form, and the glyph
// and style the cell must show.
struct PcCellCase {
  const char* what;
  std::uint8_t code;
  std::uint8_t attribute;
  bool monochrome;
  bool truecolor;
  char32_t shows;
  CellStyle style;
};

TEST(PcCell, ColoursBlinkAndMonochromeEmphasis) {
  constexpr auto kBlink = CellStyle::kBlink;
  // Attribute 0x1E worked through: the low nibble 0xE is the bright bit plus PC green and red,
  // which in ANSI order gives 8 + 2 + 1 = 11; the high nibble 1, PC blue, becomes ANSI 4.
  const PcCellCase cases[] = {
      // The PC numbers its colours blue-green-red from bit 0, ANSI red-green-blue.
      {"yellow on blue, ANSI", 'A', 0x1E, false, false, U'A',
       CellStyle{Colour::Indexed(11), Colour::Indexed(4)}},
      {"yellow on blue, CGA", 'A', 0x1E, false, true, U'A',
       CellStyle{Rgb(0xFF, 0xFF, 0x55), Rgb(0x00, 0x00, 0xAA)}},
      {"brown is the CGA's, not dark yellow", 0xDB, 0x06, false, true, U'\u2588',
       CellStyle{Rgb(0xAA, 0x55, 0x00), Rgb(0, 0, 0)}},
      {"grey on black are colours, not the defaults", 0x01, 0x07, false, false, U'\u263a',
       CellStyle{Colour::Indexed(7), Colour::Indexed(0)}},
      {"code 0 is a blank", 0x00, 0x4C, false, false, U' ',
       CellStyle{Colour::Indexed(9), Colour::Indexed(1)}},
      {"bit 7 blinks", 'b', 0x9F, false, false, U'b',
       CellStyle{Colour::Indexed(15), Colour::Indexed(4), kBlink}},
      {"bit 7 blinks, CGA", 'b', 0xF0, false, true, U'b',
       CellStyle{Rgb(0, 0, 0), Rgb(0xAA, 0xAA, 0xAA), kBlink}},
      // The monochrome adapter shows emphasis in the terminal's own colours.
      {"normal", 'n', 0x07, true, true, U'n', CellStyle{}},
      {"bright", 'n', 0x0F, true, false, U'n', CellStyle{{}, {}, CellStyle::kBold}},
      {"underline", 'u', 0x01, true, false, U'u', CellStyle{{}, {}, 0, 1}},
      {"bright underline", 'u', 0x09, true, false, U'u', CellStyle{{}, {}, CellStyle::kBold, 1}},
      {"reverse", 'r', 0x70, true, false, U'r', CellStyle{{}, {}, CellStyle::kReverse}},
      {"blinking", 'k', 0x87, true, false, U'k', CellStyle{{}, {}, kBlink}},
      {"colours mean nothing but bright", 'c', 0x1E, true, false, U'c', CellStyle{{}, {}, CellStyle::kBold}},
      {"black on black is hidden", 'h', 0x00, true, false, U' ', CellStyle{}},
      {"hidden though bright", 'h', 0x08, true, false, U' ', CellStyle{}},
      {"hidden though blinking", 'h', 0x80, true, false, U' ', CellStyle{}},
  };
  for (const PcCellCase& c : cases) {
    // A default Cell, with only its first character and style set, so every other field must match
    // the default too.
    Cell expected;
    expected.chars[0] = c.shows;
    expected.style = c.style;
    EXPECT_EQ(PcCell(c.code, c.attribute, c.monochrome, c.truecolor), expected) << c.what;
  }
}

TEST(PcCell, TruecolorTerminalsAreThoseThatSaySo) {
  EXPECT_TRUE(TruecolorTerminal("truecolor"));
  EXPECT_TRUE(TruecolorTerminal("24bit"));
  // A null pointer counts as no truecolor, as do the empty string and an unknown word.
  EXPECT_FALSE(TruecolorTerminal(nullptr));
  EXPECT_FALSE(TruecolorTerminal(""));
  EXPECT_FALSE(TruecolorTerminal("yes"));
}

struct CursorCase {
  const char* what;
  std::uint8_t mode;
  int start;
  int end;
  bool shown;
  bool visible;
  int style;
};

// The PC's cursor at row 4, column 9 of a PC screen placed at (10, 30) of the terminal.
TEST(PcCursor, ShapeFromTheScanLinesAndTheOffBit) {
  // Mode 3 is the colour text mode and mode 7 the monochrome one; start and end are scan lines,
  // and style is the DECSCUSR number expected: 1 a block, 3 an underline.
  const CursorCase cases[] = {
      {"the colour adapter's underline", 3, 6, 7, true, true, 3},
      {"a full block", 3, 0, 7, true, true, 1},
      {"a half block reads as a block", 3, 4, 7, true, true, 1},
      {"the monochrome adapter's underline", 7, 11, 12, true, true, 3},
      {"a monochrome half block", 7, 7, 13, true, true, 1},
      {"bit 5 of the start line switches it off", 3, 0x20 | 6, 7, true, false, 3},
      {"the console hides it", 3, 6, 7, false, false, 3},
  };
  // A fresh host and PC for each case keeps one case's mode and BIOS bytes from reaching the next.
  for (const CursorCase& c : cases) {
    HeadlessHost host;
    Pc pc(host);
    pc.SetVideoMode(c.mode);
    // The BIOS data area as INT 10h, function 01h leaves it, off bit and all.
    pc.SetBiosByte(bios_data::kCursorStart, c.start);
    pc.SetBiosByte(bios_data::kCursorEnd, c.end);
    pc.console().ShowCursor(c.shown);
    pc.console().Locate(4, 9);
    // Row 4 plus the screen's row 10 gives 13, and column 9 plus 30 gives 38, whatever the shape.
    const Picture::Cursor cursor = PcCursor(pc, 10, 30);
    EXPECT_EQ(cursor.row, 13) << c.what;
    EXPECT_EQ(cursor.column, 38) << c.what;
    EXPECT_EQ(cursor.visible, c.visible) << c.what;
    if (c.visible) {
      EXPECT_EQ(cursor.style, c.style) << c.what;
    }
  }
}

}  // namespace
}  // namespace tambrix
