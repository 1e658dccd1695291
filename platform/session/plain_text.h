#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/session/scrollback.h"
#include "platform/terminal/cell.h"

namespace tambrix {

// Under a flood most of the shell's output scrolls off the screen before anyone could see it.
// Text that only makes rows (glyphs of one cell each, carriage returns, line feeds, tabs,
// backspaces, bells, and colours and attributes of the kinds PenSgr knows: nothing that sets a
// mode, a margin or a character set) can bypass the terminal parser as long as enough of it
// follows to push everything it drew off the screen again.

// A stretch of such text in a piece of output: [start, skip) is the parser's (its first line,
// which settles a broken UTF-8 character before the stretch, one the parser holds until the next
// glyph, and leaves the cursor at the start of a row), [skip, cut) can be drawn without the
// parser, and [cut, end) is the parser's again. The cut follows a CR LF, with at least rows - 1
// line feeds after skip, so the cursor stands at the start of the bottom row whatever the text
// drew; the part after it holds `rows` line feeds, enough to scroll every row there off, and a
// printable character, so that what the parser remembers of the last glyph comes from text it
// saw.
struct ScrolledAwayText {
  std::size_t start;
  std::size_t skip;
  std::size_t cut;
  std::size_t end;
};

// The first such stretch in bytes, if any, for a screen of `rows` rows.
std::optional<ScrolledAwayText> FindScrolledAwayText(std::string_view bytes, int rows);

// Applies an SGR sequence's parameters (the bytes between CSI and its final m) to `pen` as
// libvterm 0.1.4 does, when every parameter is one of the ordinary kinds: reset, bold, italic,
// underline (4, 21, 24), blink, reverse, strike and their ends, and colours (16 colours, 256,
// 24-bit with ';', defaults). False for anything else (fonts, sub-parameters with ':', values
// out of range, more parameters than libvterm keeps), and `pen` may be part changed then.
// `reset` is set when a parameter reset the pen.
bool PenSgr(std::string_view parameters, CellStyle& pen, bool& reset);

struct TextCursor {
  int row;     // 0-based
  int column;  // 0-based; the number of columns when a glyph was written in the last column
};

// What drawing the text did besides its cells.
struct PlainTextDrawn {
  int bells = 0;
  bool pen_reset = false;  // an SGR in it reset the pen (and with it what the pen has that `pen` lacks)
};

// Draws text of the kind FindScrolledAwayText accepts into the grid from the cursor on, as the
// terminal would with its usual modes (automatic wrap, tab stops every 8 columns): glyphs in the
// pen, which its SGRs change, rows that scroll off the top go to the scrollback (when there is
// one), scrolled-in rows are erased in the pen's background. A row that scrolls in and then out
// again, written only from its first column on in order, never becomes cells: it is kept as
// the scrollback keeps it from the start. The grid's rows are left turned as a ring.
PlainTextDrawn DrawPlainText(std::string_view text, CellGrid& grid, TextCursor& cursor, CellStyle& pen,
                             Scrollback* scrollback);

}  // namespace tambrix
