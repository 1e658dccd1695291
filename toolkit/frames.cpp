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

void PrintAt(Console& con, int row, int col, std::uint8_t glyph) {
  if (row < 1 || row > Pc::kRows || col < 1 || col > Pc::kColumns) return;
  con.Locate(row, col);
  con.Print(std::string(1, static_cast<char>(glyph)));
}

}  // namespace

void FramePieces(int style, std::string& top_left, std::string& top, std::string& top_right,
                 std::string& side, std::string& bottom_left, std::string& bottom,
                 std::string& bottom_right) {
  if (style < 0 || style >= static_cast<int>(kFrameStyles.size())) return;
  const Pieces& p = kFrameStyles[static_cast<std::size_t>(style)];
  std::string* out[] = {&top_left, &top, &top_right, &side, &bottom_left, &bottom, &bottom_right};
  for (std::size_t i = 0; i < p.size(); ++i) *out[i] = std::string(1, static_cast<char>(p[i]));
}

void DrawWindow(Toolkit& tk, int row, int col, int height, int width, int frame_style, int shadow_kind,
                int frame_attr, int fill_attr) {
  if (height < 3 || width < 3) return;
  // A style without pieces draws blanks, so the window is still a filled box.
  std::string tl = " ", t = " ", tr = " ", s = " ", bl = " ", b = " ", br = " ";
  FramePieces(frame_style, tl, t, tr, s, bl, b, br);
  auto code = [](const std::string& piece) { return static_cast<std::uint8_t>(piece[0]); };

  Console& con = tk.console();
  const int cursor_row = con.CursorRow();
  const int cursor_col = con.CursorColumn();
  con.Locate(row, col);
  con.ShowCursor(false);
  SetTextAttribute(tk, frame_attr);
  const int last_row = row + height - 1;
  const int last_col = col + width - 1;
  PrintAt(con, row, col, code(tl));
  PrintAt(con, row, last_col, code(tr));
  PrintAt(con, last_row, col, code(bl));
  PrintAt(con, last_row, last_col, code(br));
  con.Locate(cursor_row, cursor_col);
  con.ShowCursor(false);

  FillCells(tk, row, col + 1, 1, width - 2, code(t), frame_attr);
  FillCells(tk, row + 1, col + 1, height - 2, width - 2, ' ', fill_attr);
  FillCells(tk, row + 1, col, height - 2, 1, code(s), frame_attr);
  FillCells(tk, row + 1, last_col, height - 2, 1, code(s), frame_attr);
  FillCells(tk, last_row, col + 1, 1, width - 2, code(b), frame_attr);

  // The shadow is the window's outline moved one row down and two columns to one side.
  const bool left = shadow_kind == 1 || shadow_kind == 3;
  const int side_col = left ? col - 2 : col + width;
  const int below_col = left ? col - 2 : col + 2;
  switch (shadow_kind) {
    case 1:
    case 2:
      FillCells(tk, row + 1, side_col, height, 2, ' ', 0);
      FillCells(tk, row + height, below_col, 1, width, ' ', 0);
      break;
    case 3:
    case 4:
      PaintAttributes(tk, row + 1, side_col, height, 2, 8);
      PaintAttributes(tk, row + height, below_col, 1, width, 8);
      break;
    default: break;
  }
}

}  // namespace tambrix
