/*
 * Edits one row in place; every edit first blanks any wide character its boundaries would cut, so
 * no copy, fill or overwrite leaves half of one.
 */
#include "platform/session/row_edits.h"

#include <algorithm>

namespace tambrix {
namespace {

Cell BlankOf(const Cell& cell) {
  Cell blank;
  blank.style = cell.style;
  return blank;
}

}  // namespace

// Only a boundary inside the row can cut: a width-0 cell right after a width-2 one.
void SplitWideAt(std::span<Cell> row, int column) {
  if (column <= 0 || column >= static_cast<int>(row.size())) return;
  if (row[column].width == 0 && row[column - 1].width == 2) {
    row[column - 1] = BlankOf(row[column - 1]);
    row[column] = BlankOf(row[column]);
  }
}

// Splits before the new cell and after it; a wide cell needs column + 1 in the row.
void WriteCell(std::span<Cell> row, int column, const Cell& cell) {
  SplitWideAt(row, column);
  SplitWideAt(row, column + cell.width);
  row[column] = cell;
  if (cell.width == 2) {
    Cell& second = row[column + 1];
    second.chars = {};
    second.style = cell.style;
    second.width = 0;
  }
}

void EraseCells(std::span<Cell> row, int from, int to, const Cell& blank) {
  if (from >= to) return;
  SplitWideAt(row, from);
  SplitWideAt(row, to);
  std::fill(row.begin() + from, row.begin() + to, blank);
}

void InsertCells(std::span<Cell> row, int at, int end, int count, const Cell& blank) {
  count = std::min(count, end - at);
  if (count <= 0) return;
  SplitWideAt(row, at);
  SplitWideAt(row, end);
  // Cells from end - count on are lost: at 2, end 10, count 3 moves 2..6 to 5..9 and drops 7..9.
  SplitWideAt(row, end - count);
  std::copy_backward(row.begin() + at, row.begin() + end - count, row.begin() + end);
  std::fill(row.begin() + at, row.begin() + at + count, blank);
}

void DeleteCells(std::span<Cell> row, int at, int end, int count, const Cell& blank) {
  count = std::min(count, end - at);
  if (count <= 0) return;
  SplitWideAt(row, at);
  SplitWideAt(row, end);
  SplitWideAt(row, at + count);
  std::copy(row.begin() + at + count, row.begin() + end, row.begin() + at);
  std::fill(row.begin() + end - count, row.begin() + end, blank);
}

// Slot 0 is the base character; the mark takes the first empty slot after it.
void AddMark(Cell& cell, char32_t mark) {
  for (int i = 1; i < kMaxCellChars; ++i) {
    if (cell.chars[i] == 0) {
      cell.chars[i] = mark;
      return;
    }
  }
}

}  // namespace tambrix
