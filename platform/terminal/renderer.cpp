#include "platform/terminal/renderer.h"

#include <algorithm>

#include "platform/terminal/pc_picture.h"
#include "platform/terminal/sgr.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

// A character the terminal shows as it is: never a control, which would act instead.
char32_t Printable(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0) ? U' ' : ch; }

// Characters after which the terminal's cursor is surely one column further on; after any other
// the next cell is reached with an explicit move, so that a terminal whose width tables differ
// from ours cannot shift the rest of the row.
bool AdvancesOneColumn(const Cell& cell) {
  return cell.width == 1 && cell.chars[1] == 0 && SurelyOneColumn(cell.chars[0]);
}

std::size_t BlankTail(std::span<const Cell> row) {
  std::size_t end = row.size();
  while (end > 0 && row[end - 1] == Cell{}) --end;
  return end;
}

}  // namespace

Renderer::Renderer(RendererOptions options) : options_(options) {}

void Renderer::SetTerminalSize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  Invalidate();
}

void Renderer::Invalidate() {
  shown_valid_ = false;
  too_small_shown_ = false;
  style_known_ = false;
  row_ = column_ = -1;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

void Renderer::Assume(const CellGrid& shown) {
  Invalidate();
  shown_.Resize(shown.rows, shown.columns, Cell{});
  for (int row = 0; row < shown.rows; ++row) {
    std::copy_n(shown.Row(row).begin(), shown.columns, shown_.Row(row).begin());
  }
  shown_valid_ = shown.rows == rows_ && shown.columns == columns_;
}

void Renderer::TakeOverScreen(std::optional<int> cursor_row, std::string& out) {
  const int lines = std::clamp(cursor_row.value_or(rows_), 0, rows_);
  out += "\x1b[0m";
  style_known_ = true;
  style_ = CellStyle{};
  MoveTo(rows_ - 1, 0, out);
  out.append(static_cast<std::size_t>(lines), '\n');
  // Nothing below the cursor is expected, but whatever is there is not ours to keep.
  out += "\x1b[H\x1b[J";
  row_ = column_ = 0;
  shown_.Resize(rows_, columns_, Cell{});
  shown_valid_ = true;
  too_small_shown_ = false;
}

void Renderer::Render(const Picture& picture, std::string& out) {
  if (picture.shows_pc && TooSmallForPc(rows_, columns_)) {
    RenderTooSmall(out);
    return;
  }
  if (too_small_shown_) Invalidate();
  const std::size_t start = out.size();
  if (options_.synchronized_output) out += "\x1b[?2026h";
  const std::size_t body = out.size();
  const CellGrid& cells = picture.cells();
  const bool full = !shown_valid_ || shown_.rows != cells.rows || shown_.columns != cells.columns;
  if (full) {
    shown_.Resize(cells.rows, cells.columns, Cell{});
    // Nothing of the terminal is known: every cell is written, none compared.
    for (Cell& cell : shown_.cells) cell.width = 255;
    shown_valid_ = true;
  }
  for (int row = 0; row < cells.rows && row < rows_; ++row) RenderRow(row, cells.Row(row), out);
  RenderCursor(picture.cursor, out);
  if (out.size() == body) {
    out.resize(start);
  } else if (options_.synchronized_output) {
    out += "\x1b[?2026l";
  }
}

void Renderer::RenderRow(int row, std::span<const Cell> now, std::string& out) {
  std::span<Cell> was = shown_.Row(row);
  const int columns = std::min<int>(static_cast<int>(now.size()), columns_);
  if (std::equal(now.begin(), now.begin() + columns, was.begin())) return;
  now = WholeCharacters(now.first(static_cast<std::size_t>(columns)));
  const auto blank_from = static_cast<int>(BlankTail(now));
  for (int column = 0; column < columns; ++column) {
    if (now[column] == was[column]) continue;
    if (column >= blank_from) {
      // The rest of the row is blank: one erase instead of the spaces.
      MoveTo(row, column, out);
      SetStyle(CellStyle{}, out);
      out += "\x1b[K";
      std::fill(was.begin() + column, was.begin() + columns, Cell{});
      break;
    }
    // A wide character's second half is written with its first.
    const int lead = now[column].width == 0 ? column - 1 : column;
    MoveTo(row, lead, out);
    WriteCell(now[lead], lead, out);
    was[lead] = now[lead];
    if (now[lead].width == 2) {
      was[lead + 1] = now[lead + 1];
      column = lead + 1;
    }
  }
}

// Half a wide character without its other half (a write over the other half leaves one in the
// shell's screen; the terminal's edge cuts one off a wider picture) is the blank terminals show
// there: never written whole over the cell beside it, nor into the last column, which terminals
// wrap to a new row.
std::span<const Cell> Renderer::WholeCharacters(std::span<const Cell> cells) {
  const auto lone = [cells](std::size_t at) { return cells[at].width != 1 && LoneHalf(cells, at); };
  std::size_t at = 0;
  while (at < cells.size() && !lone(at)) ++at;
  if (at == cells.size()) return cells;
  whole_.assign(cells.begin(), cells.end());
  for (; at < cells.size(); ++at) {
    if (!lone(at)) continue;
    whole_[at] = Cell{};
    whole_[at].style = cells[at].style;
  }
  return whole_;
}

void Renderer::WriteCell(const Cell& cell, int column, std::string& out) {
  SetStyle(cell.style, out);
  for (int i = 0; i < kMaxCellChars && cell.chars[i] != 0; ++i) AppendUtf8(out, Printable(cell.chars[i]));
  if (cell.chars[0] == 0) out += ' ';
  const int next = column + cell.width;
  // Past the last column the cursor stands where this terminal's wrap rule puts it.
  column_ = next < columns_ && AdvancesOneColumn(cell) ? next : -1;
}

void Renderer::RenderTooSmall(std::string& out) {
  if (too_small_shown_) return;
  const int rows = rows_;
  const int columns = columns_;
  Invalidate();
  out += "\x1b[0m\x1b[H\x1b[J\x1b[?25lTambrix needs a terminal of at least 80 x 25 (this one is ";
  AppendNumber(out, columns);
  out += " x ";
  AppendNumber(out, rows);
  out += ").";
  too_small_shown_ = true;
  cursor_visible_ = 0;
}

void Renderer::RenderCursor(const Picture::Cursor& cursor, std::string& out) {
  const bool visible = cursor.visible && cursor.row >= 0 && cursor.row < rows_ && cursor.column >= 0 &&
                       cursor.column < columns_;
  if (!visible) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  MoveTo(cursor.row, cursor.column, out);
  // Style 0 is the terminal's own: the number it reported, or else DECSCUSR 0, written only to
  // undo a style of ours, since xterm and urxvt take 0 for a blinking block whatever their own.
  int style = cursor.style;
  if (style == 0 && own_cursor_style_) style = *own_cursor_style_;
  const bool untouched = style == 0 && cursor_style_ <= 0;
  if (style != cursor_style_ && !untouched) {
    out += "\x1b[";
    AppendNumber(out, style);
    out += " q";
    cursor_style_ = style;
  }
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

void Renderer::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column == 0) {
    out += '\r';
  } else if (row == row_ && column_ >= 0 && column > column_) {
    out += "\x1b[";
    if (column - column_ > 1) AppendNumber(out, column - column_);
    out += 'C';
  } else {
    out += "\x1b[";
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  row_ = row;
  column_ = column;
}

// Only what changes is sent; a change that turns something off starts from the plain style.
void Renderer::SetStyle(const CellStyle& style, std::string& out) {
  if (style_known_ && style == style_) return;
  const bool reset = !style_known_ || (style_.flags & ~style.flags) != 0 ||
                     (style_.underline != 0 && style.underline == 0) ||
                     (style_.foreground != style.foreground && style.foreground.kind == Colour::kDefault) ||
                     (style_.background != style.background && style.background.kind == Colour::kDefault);
  AppendSgr(style_, style, reset, out);
  style_ = style;
  style_known_ = true;
}

}  // namespace tambrix
