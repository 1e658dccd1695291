/*
 * Keeps the screen as storage rows reached through order_, which maps each screen row to its
 * storage row, so full-width scrolls rotate that map instead of moving cells. A row can stay
 * compact, as text and style runs with default blanks past `end`, until its cells are needed:
 * Cells builds one row, Grid builds all and puts them in screen order.
 */
#include "platform/session/screen_page.h"

#include <algorithm>
#include <numeric>

#include "platform/session/row_edits.h"

namespace tambrix {
namespace {

// What a compact line holds past its end. Compared from memory: a blank made on the spot for
// each comparison costs the flood a stall per line.
const Cell kDefaultBlank{};

}  // namespace

// Every row starts as an empty compact line and order_ as the identity.
void ScreenPage::Reset(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  grid_.Resize(rows, columns, Cell{});
  order_.resize(rows);
  std::iota(order_.begin(), order_.end(), 0);
  lines_.resize(rows);
  for (Line& line : lines_) {
    line.line.text.clear();
    line.line.runs.clear();
    line.end = 0;
    line.compact = true;
  }
}

std::span<Cell> ScreenPage::StorageCells(int storage) const {
  return {grid_.cells.data() + static_cast<std::size_t>(storage) * columns_,
          static_cast<std::size_t>(columns_)};
}

// Expands a compact line once; the row then stays cells until a default Blank makes it compact
// again.
void ScreenPage::Build(int storage) const {
  Line& line = lines_[storage];
  if (!line.compact) return;
  ExpandLine(line.line, StorageCells(storage));
  line.compact = false;
}

std::span<Cell> ScreenPage::Cells(int row) {
  const int storage = Storage(row);
  Build(storage);
  return StorageCells(storage);
}

// Works only on a compact line at or past its end, else false and the caller edits cells. A gap
// takes default spaces: end 3, column 5, two width-1 cells add two spaces and end becomes 7.
bool ScreenPage::Append(int row, int column, std::string_view text, int cells, int width,
                        const CellStyle& style) {
  Line& line = lines_[Storage(row)];
  if (!line.compact || column < line.end) return false;
  if (column > line.end) {
    line.line.text.append(static_cast<std::size_t>(column - line.end), ' ');
    AddSimpleCells(line.line, static_cast<std::size_t>(column - line.end), CellStyle{});
  }
  line.line.text.append(text);
  if (width == 1) {
    AddSimpleCells(line.line, static_cast<std::size_t>(cells), style);
  } else {
    line.line.runs.push_back({style, 1, static_cast<std::uint8_t>(width), 1});
  }
  line.end = column + cells * width;
  return true;
}

void ScreenPage::Blank(int storage, const Cell& blank) {
  Line& line = lines_[storage];
  // Blanks of the default style are what a compact line holds past its end.
  if (blank == kDefaultBlank) {
    line.line.text.clear();
    line.line.runs.clear();
    line.end = 0;
    line.compact = true;
    return;
  }
  // Any other blank overwrites every cell, so the compact text need not be expanded first.
  line.compact = false;
  const std::span<Cell> cells = StorageCells(storage);
  std::fill(cells.begin(), cells.end(), blank);
}

void ScreenPage::Leave(int storage, Scrollback& history) {
  Line& line = lines_[storage];
  if (line.compact) {
    DropBlankTail(line.line);
    history.Push(line.line);
  } else {
    history.Push(StorageCells(storage));
  }
}

// Leaving rows are saved, blanked and rotated to the region's bottom without moving cells: with
// top 0, bottom 24, count 1, row 0's storage becomes row 24's.
void ScreenPage::ScrollUp(int top, int bottom, int count, const Cell& blank, Scrollback* history) {
  count = std::min(count, bottom - top + 1);
  if (count <= 0) return;
  for (int row = top; row < top + count; ++row) {
    if (history != nullptr) Leave(Storage(row), *history);
    Blank(Storage(row), blank);
  }
  std::rotate(order_.begin() + top, order_.begin() + top + count, order_.begin() + bottom + 1);
}

void ScreenPage::ScrollDown(int top, int bottom, int count, const Cell& blank) {
  count = std::min(count, bottom - top + 1);
  if (count <= 0) return;
  for (int row = bottom - count + 1; row <= bottom; ++row) Blank(Storage(row), blank);
  std::rotate(order_.begin() + top, order_.begin() + bottom + 1 - count, order_.begin() + bottom + 1);
}

void ScreenPage::ScrollUpWithin(int top, int bottom, int left, int right, int count, const Cell& blank) {
  count = std::min(count, bottom - top + 1);
  if (count <= 0) return;
  // Both margins are split in every row first, so no copy carries half a wide character; all these
  // rows become cells.
  for (int row = top; row <= bottom; ++row) {
    SplitWideAt(Cells(row), left);
    SplitWideAt(Cells(row), right + 1);
  }
  for (int row = top; row + count <= bottom; ++row) {
    const std::span<Cell> from = Cells(row + count);
    std::copy(from.begin() + left, from.begin() + right + 1, Cells(row).begin() + left);
  }
  for (int row = bottom - count + 1; row <= bottom; ++row) EraseCells(Cells(row), left, right + 1, blank);
}

void ScreenPage::ScrollDownWithin(int top, int bottom, int left, int right, int count, const Cell& blank) {
  count = std::min(count, bottom - top + 1);
  if (count <= 0) return;
  for (int row = top; row <= bottom; ++row) {
    SplitWideAt(Cells(row), left);
    SplitWideAt(Cells(row), right + 1);
  }
  for (int row = bottom; row - count >= top; --row) {
    const std::span<Cell> from = Cells(row - count);
    std::copy(from.begin() + left, from.begin() + right + 1, Cells(row).begin() + left);
  }
  for (int row = top; row < top + count; ++row) EraseCells(Cells(row), left, right + 1, blank);
}

void ScreenPage::EraseRows(int first, int end, const Cell& blank) {
  for (int row = first; row < end; ++row) Blank(Storage(row), blank);
}

void ScreenPage::EraseToEnd(int row, int column, const Cell& blank) {
  const Line& line = lines_[Storage(row)];
  // A compact line already holds default blanks past its end, so there is nothing to erase.
  if (line.compact && column >= line.end && blank == kDefaultBlank) return;
  if (column == 0) {
    Blank(Storage(row), blank);
    return;
  }
  EraseCells(Cells(row), column, columns_, blank);
}

void ScreenPage::Resize(int rows, int columns, int leaving, Scrollback* history) {
  const CellGrid& old = Grid();
  if (history != nullptr) {
    // The top `leaving` rows go to the history in screen order; the rest fill the new page from
    // its top, cut to the smaller width.
    for (int row = 0; row < leaving && row < old.rows; ++row) history->Push(old.Row(row));
  }
  ScreenPage resized;
  resized.Reset(rows, columns);
  const int kept_columns = std::min(columns, columns_);
  for (int row = 0; row < rows && row + leaving < rows_; ++row) {
    const std::span<const Cell> from = old.Row(row + leaving);
    const std::span<Cell> to = resized.Cells(row);
    std::copy_n(from.begin(), kept_columns, to.begin());
    // A wide character whose second half fell past the new width becomes a default cell.
    if (kept_columns > 0 && to[kept_columns - 1].width == 2) to[kept_columns - 1] = Cell{};
  }
  *this = std::move(resized);
}

// Builds every row and reorders storage: order_ ends as the identity and every line as cells, so
// lines_ need not follow the moves, and spans from earlier Cells calls may then show another row.
const CellGrid& ScreenPage::Grid() const {
  for (int storage = 0; storage < rows_; ++storage) Build(storage);
  // Each row's cells move to their place in screen order, cycle by cycle through one spare row.
  std::vector<Cell> spare(static_cast<std::size_t>(columns_));
  // With order_ {1, 2, 0}: storage 0 goes to the spare, 1 to 0, 2 to 1, the spare to 2.
  for (int start = 0; start < rows_; ++start) {
    if (order_[start] == start) continue;
    std::copy_n(StorageCells(start).begin(), columns_, spare.begin());
    int row = start;
    while (order_[row] != start) {
      const int from = order_[row];
      std::copy_n(StorageCells(from).begin(), columns_, StorageCells(row).begin());
      order_[row] = row;
      row = from;
    }
    std::copy(spare.begin(), spare.end(), StorageCells(row).begin());
    order_[row] = row;
  }
  return grid_;
}

}  // namespace tambrix
