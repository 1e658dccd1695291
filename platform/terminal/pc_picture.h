#pragma once

#include <cstdint>

#include "platform/pc.h"
#include "platform/terminal/renderer.h"

namespace tambrix {

// True for the COLORTERM values of terminals that take 24-bit colour.
bool TruecolorTerminal(const char* colorterm);

// A cell of the PC's display as the terminal shows it: the code page 437 glyph in the PC's
// colours (the exact CGA palette where the terminal takes 24-bit colour, else the 16 ANSI
// colours, which the PC's are), blinking where bit 7 says; on the monochrome adapter, its
// emphasis (bright, underlined, reverse, hidden) in the terminal's own colours.
Cell PcCell(std::uint8_t code, std::uint8_t attribute, bool monochrome, bool truecolor);

// The PC's 80 x 25 display painted into the top-left corner of grid.
void PaintPc(const Pc& pc, bool truecolor, CellGrid& grid);

// A terminal of this size cannot show the PC's screen.
constexpr bool TooSmallForPc(int rows, int columns) { return rows < Pc::kRows || columns < Pc::kColumns; }

// The PC's hardware cursor on the terminal: the PC's screen at (top, left). A cursor that starts
// in the lowest quarter of the character cell is the PC's underline; anything taller reads as
// a block; both blink, as the PC's does. Bit 5 of the start line switches it off.
Picture::Cursor PcCursor(const Pc& pc, int top, int left);

}  // namespace tambrix
