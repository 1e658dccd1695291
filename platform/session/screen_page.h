#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/session/scrollback.h"
#include "platform/terminal/cell.h"

namespace tambrix {

// One screen of the shell's terminal (the main or the alternate one), as rows of cells. Two
// things keep a flood cheap. The rows stand in an order of their own, so that scrolling moves row
// numbers, not cells. And a row that text has only ever gone onto the end of is held as a compact
// line, as the history keeps it, and becomes cells only when something else touches it: most
// rows of a flood leave the screen without ever being cells.
class ScreenPage {
 public:
  // A blank page: no cells are built until something is written.
  void Reset(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool empty() const { return rows_ == 0; }

  // Row `row`'s cells, to read or change (built from its compact line first, where it is one).
  std::span<Cell> Cells(int row);

  // Puts `cells` characters of `width` columns each (1, or one character of 2), whose UTF-8 is
  // `text`, in `style` at `column` of a row held as a compact line that has nothing from `column`
  // on. False, with nothing changed, where the row is cells or holds something there.
  bool Append(int row, int column, std::string_view text, int cells, int width, const CellStyle& style);

  // The rows from `top` to `bottom` (whole width) move up by `count`; those that leave at the top
  // go into `history` where one is given, and `blank` rows come in at the bottom.
  void ScrollUp(int top, int bottom, int count, const Cell& blank, Scrollback* history);
  // The rows from `top` to `bottom` move down by `count`; `blank` rows come in at the top.
  void ScrollDown(int top, int bottom, int count, const Cell& blank);
  // The same within the columns from `left` to `right` only.
  void ScrollUpWithin(int top, int bottom, int left, int right, int count, const Cell& blank);
  void ScrollDownWithin(int top, int bottom, int left, int right, int count, const Cell& blank);
  // Rows from `first` up to `end` become `blank`.
  void EraseRows(int first, int end, const Cell& blank);
  // Row `row` from `column` to its end becomes `blank` (as the erase after a line of coloured
  // output often asks, which leaves a compact line as it is).
  void EraseToEnd(int row, int column, const Cell& blank);

  // A new size keeping the top-left cells, after the first `leaving` rows went into `history`
  // (where given); a wide character the new right edge cuts becomes a blank.
  void Resize(int rows, int columns, int leaving, Scrollback* history);

  // The page as cells, rows in screen order.
  const CellGrid& Grid() const;

 private:
  struct Line {
    CompactLine line;
    int end = 0;  // the columns the line takes; blanks of the default style follow
    bool compact = true;
  };

  int Storage(int row) const { return order_[row]; }
  std::span<Cell> StorageCells(int storage) const;
  void Build(int storage) const;
  void Blank(int storage, const Cell& blank);
  void Leave(int storage, Scrollback& history);

  int rows_ = 0;
  int columns_ = 0;
  // The cells of every row, by storage row; a compact row's are stale until it is built.
  mutable CellGrid grid_;
  mutable std::vector<int> order_;  // the storage row of each screen row
  mutable std::vector<Line> lines_;
};

}  // namespace tambrix
