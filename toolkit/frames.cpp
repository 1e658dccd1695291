/*
 * Draws framed, filled boxes with optional shadows on the text screen. FramePieces turns a style
 * number into seven one-character strings from a fixed table. DrawWindow places the four corners
 * through the console, clipped by PrintAt, then writes edges, interior and shadow straight into
 * the display buffer through FillCells and PaintAttributes, whose runs wrap to the next row
 * instead of clipping.
 */
#include "toolkit/frames.h"

#include <array>
#include <cstdint>

#include "toolkit/screen.h"

namespace tambrix {
namespace {

using Pieces = std::array<std::uint8_t, 7>;

// top-left, top, top-right, side, bottom-left, bottom, bottom-right
constexpr std::array<Pieces, 14> kFrameStyles = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xC2, 0xC4, 0xC2, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xCB, 0xCD, 0xCB, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD2, 0xC4, 0xD2, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD1, 0xCD, 0xD1, 0xB3, 0xC0, 0xC4, 0xD9},
    {0x20, 0xC4, 0x20, 0x20, 0x20, 0xC4, 0x20},
    {0x20, 0xCD, 0x20, 0x20, 0x20, 0xCD, 0x20},
    {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
}};

// A cell off the 1-based screen is skipped rather than handed to the console.
void PrintAt(Console& con, int row, int col, std::uint8_t glyph) {
  if (row < 1 || row > Pc::kRows || col < 1 || col > Pc::kColumns) return;
  con.Locate(row, col);
  con.Print(std::string(1, static_cast<char>(glyph)));
}

}  // namespace

// Out-of-range styles such as -1 or 14 give nothing, which keeps the table index valid.
std::optional<FramePieceSet> FramePieces(int style) {
  if (style < 0 || style >= static_cast<int>(kFrameStyles.size())) return std::nullopt;
  const Pieces& p = kFrameStyles[static_cast<std::size_t>(style)];
  auto piece = [&](std::size_t i) { return std::string(1, static_cast<char>(p[i])); };
  return FramePieceSet{piece(0), piece(1), piece(2), piece(3), piece(4), piece(5), piece(6)};
}

void DrawWindow(Toolkit& tk, int row, int col, int height, int width, int frame_style, int shadow_kind,
                int frame_attr, int fill_attr) {
  // A window shorter or narrower than three cells draws nothing, not even its corners.
  if (height < 3 || width < 3) return;
  // A style without pieces draws blanks, so the window is still a filled box.
  const FramePieceSet pieces = FramePieces(frame_style).value_or(*FramePieces(kBlankFrame));
  auto code = [](const std::string& piece) { return static_cast<std::uint8_t>(piece[0]); };

  Console& con = tk.console();
  const int cursor_row = con.CursorRow();
  const int cursor_col = con.CursorColumn();
  con.Locate(row, col);
  con.ShowCursor(false);
  SetTextAttribute(tk, frame_attr);
  // For row 5, col 10, height 4 and width 6 this gives last_row 8 and last_col 15, so the edges
  // cover columns 11-14 and rows 6-7.
  const int last_row = row + height - 1;
  const int last_col = col + width - 1;
  PrintAt(con, row, col, code(pieces.top_left));
  PrintAt(con, row, last_col, code(pieces.top_right));
  PrintAt(con, last_row, col, code(pieces.bottom_left));
  PrintAt(con, last_row, last_col, code(pieces.bottom_right));
  // Printing the corners moved the console cursor, so it is put back here; the direct buffer
  // writes that follow leave it where it is.
  con.Locate(cursor_row, cursor_col);
  con.ShowCursor(false);

  FillCells(tk, row, col + 1, 1, width - 2, code(pieces.top), frame_attr);
  FillCells(tk, row + 1, col + 1, height - 2, width - 2, ' ', fill_attr);
  FillCells(tk, row + 1, col, height - 2, 1, code(pieces.side), frame_attr);
  FillCells(tk, row + 1, last_col, height - 2, 1, code(pieces.side), frame_attr);
  FillCells(tk, last_row, col + 1, 1, width - 2, code(pieces.bottom), frame_attr);

  // The shadow is the window's outline moved one row down and two columns to one side.
  const bool left = shadow_kind == kSolidLeftShadow || shadow_kind == kDimLeftShadow;
  // With the window above, a right shadow covers columns 16-17 of rows 6-9 and columns 12-17 of
  // row 9; a left one covers columns 8-9 of rows 6-9 and columns 8-13 of row 9.
  const int side_col = left ? col - 2 : col + width;
  const int below_col = left ? col - 2 : col + 2;
  switch (shadow_kind) {
    case kSolidLeftShadow:
    case kSolidRightShadow:
      FillCells(tk, row + 1, side_col, height, 2, ' ', 0);
      FillCells(tk, row + height, below_col, 1, width, ' ', 0);
      break;
    case kDimLeftShadow:
    case kDimRightShadow:
      PaintAttributes(tk, row + 1, side_col, height, 2, 8);
      PaintAttributes(tk, row + height, below_col, 1, width, 8);
      break;
    default: break;
  }
}

}  // namespace tambrix
