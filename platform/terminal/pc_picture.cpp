/*
 * Converts the emulated PC's text display and hardware cursor into terminal cells and a terminal
 * cursor. PaintPc walks video memory as code and attribute byte pairs and builds each cell with
 * PcCell. PcColour chooses between an exact RGB colour and an indexed one. PcCursor moves the PC's
 * 1-based cursor onto 0-based terminal coordinates, offset by where the PC's screen sits.
 */
#include "platform/terminal/pc_picture.h"

#include <cstring>

#include "platform/display/cp437.h"
#include "platform/display/pc_colour.h"

namespace tambrix {
namespace {

// `colour` must be 0 to 15, as it indexes kCgaPalette when the terminal takes RGB.
Colour PcColour(int colour, bool truecolor) {
  if (!truecolor) return Colour::Indexed(SwapAnsiPcColour(colour));
  const Rgb& rgb = kCgaPalette[colour];
  return Colour{Colour::kRgb, rgb.red, rgb.green, rgb.blue};
}

}  // namespace

bool TruecolorTerminal(const char* colorterm) {
  // An unset COLORTERM (null) counts as no 24-bit colour.
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

Cell PcCell(std::uint8_t code, std::uint8_t attribute, bool monochrome, bool truecolor) {
  Cell cell;
  cell.chars[0] = Cp437ToUnicode(code);
  const bool blink = (attribute & 0x80) != 0;
  if (monochrome) {
    // What the monochrome adapter makes of an attribute: black on black shows nothing, blinking
    // or not; black on grey is reverse; blue on black is underlined; intensity is bright.
    const bool bright = (attribute & 0x08) != 0;
    // Masking with 0x77 drops the intensity and blink bits: 0x09 gives case 0x01 (underline) plus
    // bit 3, so the cell is bold and underlined.
    switch (attribute & 0x77) {
      // The hidden case returns before bold and blink are applied, so nothing of the cell shows.
      case 0x00: cell.chars[0] = U' '; return cell;
      case 0x70: cell.style.flags |= CellStyle::kReverse; break;
      case 0x01: cell.style.underline = 1; break;
      default: break;
    }
    if (bright) cell.style.flags |= CellStyle::kBold;
    if (blink) cell.style.flags |= CellStyle::kBlink;
    return cell;
  }
  cell.style.foreground = PcColour(attribute & 0x0F, truecolor);
  // The background has only three bits because bit 7 is blink: 0x1E gives foreground 14 on
  // background 1.
  cell.style.background = PcColour((attribute >> 4) & 7, truecolor);
  if (blink) cell.style.flags |= CellStyle::kBlink;
  return cell;
}

void PaintPc(const Pc& pc, bool truecolor, CellGrid& grid) {
  const auto cells = pc.ActiveDisplay();
  const bool monochrome = pc.VideoMode() == 7;
  for (int row = 0; row < Pc::kRows && row < grid.rows; ++row) {
    for (int column = 0; column < Pc::kColumns && column < grid.columns; ++column) {
      // Two bytes per cell, row-major over 80 columns: row 1, column 2 starts at (80 + 2) * 2 =
      // 164.
      const int at = (row * Pc::kColumns + column) * 2;
      grid.At(row, column) = PcCell(cells[at], cells[at + 1], monochrome, truecolor);
    }
  }
}

Picture::Cursor PcCursor(const Pc& pc, int top, int left) {
  const Console& console = pc.console();
  const int start = console.CursorStart();
  // Mode 7 cells are 14 scan lines high, others 8. With 8 lines, a start of 6 reaches 8 * 3 / 4 =
  // 6 and gives style 3 (underline), while a start of 0 gives style 1 (block).
  const int cell_height = pc.VideoMode() == 7 ? 14 : 8;
  return Picture::Cursor{
      .row = top + console.CursorRow() - 1,
      .column = left + console.CursorColumn() - 1,
      .visible = console.CursorVisible() && (start & 0x20) == 0 && console.CursorRow() >= 1 &&
                 console.CursorRow() <= Pc::kRows && console.CursorColumn() >= 1 &&
                 console.CursorColumn() <= Pc::kColumns,
      .style = start >= cell_height * 3 / 4 ? 3 : 1,
  };
}

}  // namespace tambrix
