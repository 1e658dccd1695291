// The shadow screen's operations on its cells, cursor and margins, as xterm and the terminals
// that follow it perform them.
#include <algorithm>

#include "platform/session/byte_scan.h"
#include "platform/session/char_width.h"
#include "platform/session/row_edits.h"
#include "platform/session/shadow_screen.h"
#include "platform/utf8.h"

namespace tambrix {

// The right margin bounds writing only while the cursor is at or left of it; a cursor right of it
// writes up to the screen's last column. With 80 columns and margins 10 to 40, a cursor at column
// 20 gets 40 and one at 50 gets 79.
int ShadowScreen::RightEdge() const {
  return left_right_margins_ && cursor_.col <= right_ ? right_ : columns_ - 1;
}

// The left margin counts only for a cursor at or right of it, so a cursor left of the margin
// returns to column 0.
int ShadowScreen::LeftEdge() const { return left_right_margins_ && cursor_.col >= left_ ? left_ : 0; }

// Always true without DECLRMM; line feeds at the region's edge scroll, and line insertions and
// deletions act, only when this holds.
bool ShadowScreen::InsideColumns() const {
  return !left_right_margins_ || (cursor_.col >= left_ && cursor_.col <= right_);
}

// Chooses between scrolling whole rows, which can feed the history, and scrolling only the
// rectangle between the margins.
bool ShadowScreen::WholeWidthRegion() const {
  return !left_right_margins_ || (left_ == 0 && right_ == columns_ - 1);
}

void ShadowScreen::Print(std::string_view text) {
  while (!text.empty()) {
    // Non-ASCII bytes, a character set that maps characters, or insert mode send each character
    // through PutCharacter alone; the max with 1 keeps the loop moving even when the decode
    // reports no length.
    if (static_cast<unsigned char>(text[0]) >= 0x80 || !charsets_.Plain() || insert_) {
      const Utf8Char decoded = DecodeUtf8(text, true);
      PutCharacter(MapCharacter(charsets_, decoded.ch));
      text.remove_prefix(std::max<std::size_t>(decoded.length, 1));
      continue;
    }
    // A stretch of ASCII up to the edge: onto the end of a compact line where the row is one.
    if (pending_wrap_) Wrap();
    const int edge = RightEdge();
    // The stretch is cut to the columns left before the edge, so each byte fills one cell without
    // wrapping midway; at edge 79 and column 75, at most 5 bytes are taken.
    const std::size_t length = SkipAscii(text.substr(0, edge - cursor_.col + 1), 0);
    const auto cells = static_cast<int>(length);
    const int col = cursor_.col;
    // When the compact append is refused, cells are written one by one, after splitting any wide
    // character that either end of the stretch would cut in half.
    if (!Page().Append(cursor_.row, col, text.substr(0, length), cells, 1, pen_)) {
      const std::span<Cell> row = Page().Cells(cursor_.row);
      SplitWideAt(row, col);
      SplitWideAt(row, col + cells);
      for (int i = 0; i < cells; ++i) {
        Cell& cell = row[col + i];
        cell = Cell{};
        cell.chars[0] = static_cast<unsigned char>(text[i]);
        cell.style = pen_;
      }
    }
    last_character_ = static_cast<unsigned char>(text[length - 1]);
    // Filling the edge column leaves the cursor on it with a wrap pending, if autowrap is on. From
    // column 75 with edge 79, 5 cells gives 80 > 79 and a pending wrap; 4 cells put the cursor on
    // 79 with none.
    if (col + cells > edge) {
      cursor_.col = edge;
      pending_wrap_ = autowrap_;
    } else {
      cursor_.col = col + cells;
    }
    text.remove_prefix(length);
  }
}

void ShadowScreen::PutCharacter(char32_t ch) {
  const int width = CharWidth(ch);
  // Zero-width characters join the cell before the cursor and never move it.
  if (width == 0) {
    AddCombiningMark(ch);
    return;
  }
  if (pending_wrap_) Wrap();
  int edge = RightEdge();
  // A wide character that would cross the edge wraps first. At edge 79, a width-2 character at
  // column 79 gives 80 > 79, so it goes to the next line.
  if (cursor_.col + width - 1 > edge && autowrap_) {
    Wrap();
    edge = RightEdge();
  }
  // Without room even so (autowrap off, or a screen one column wide), it goes as far right as it fits.
  const int col = std::min(cursor_.col, edge - width + 1);
  // The character is dropped, and last_character_ stays as it was.
  if (col < 0) return;
  std::string bytes;
  AppendUtf8(bytes, ch);
  // Insert mode always takes the cell path, since the cells from col to the edge must shift right
  // by the width before the new cell is written.
  if (insert_ || !Page().Append(cursor_.row, col, bytes, 1, width, pen_)) {
    const std::span<Cell> row = Page().Cells(cursor_.row);
    if (insert_) InsertCells(row, col, edge + 1, width, Erased());
    Cell cell;
    cell.chars = {ch, 0, 0};
    cell.style = pen_;
    cell.width = static_cast<std::uint8_t>(width);
    WriteCell(row, col, cell);
  }
  last_character_ = ch;
  if (col + width > edge) {
    cursor_.col = edge;
    pending_wrap_ = autowrap_;
  } else {
    cursor_.col = col + width;
  }
}

void ShadowScreen::AddCombiningMark(char32_t mark) {
  // With a wrap pending, the cursor still stands on the last character written; otherwise that
  // character is left of the cursor.
  int col = pending_wrap_ ? cursor_.col : cursor_.col - 1;
  if (col < 0) return;
  const std::span<Cell> row = Page().Cells(cursor_.row);
  // A width-0 cell is taken as the trailing half of the character to its left, which then receives
  // the mark.
  if (row[col].width == 0 && col > 0) --col;
  AddMark(row[col], mark);
}

// Each repeat goes through PutCharacter, so wrapping, insert mode and the margins apply to every
// copy.
void ShadowScreen::Repeat(int count) {
  const char32_t ch = last_character_;
  for (int i = 0; i < count; ++i) PutCharacter(ch);
}

void ShadowScreen::Wrap() {
  // The next line starts at the left margin only when the cursor was not right of the right
  // margin.
  const int left = left_right_margins_ && cursor_.col <= right_ ? left_ : 0;
  LineFeed();
  cursor_.col = left;
}

void ShadowScreen::LineFeed() {
  pending_wrap_ = false;
  // At the region's bottom the region scrolls, feeding the history; below the region the cursor
  // moves down until the screen's last row and then stays there.
  if (cursor_.row == bottom_) {
    if (InsideColumns()) ScrollRegionUp(1, true);
  } else if (cursor_.row < rows_ - 1) {
    ++cursor_.row;
  }
}

void ShadowScreen::ReverseIndex() {
  pending_wrap_ = false;
  // The mirror of LineFeed: at the region's top the region scrolls down, and above the region the
  // cursor stops at row 0.
  if (cursor_.row == top_) {
    if (InsideColumns()) ScrollRegionDown(1);
  } else if (cursor_.row > 0) {
    --cursor_.row;
  }
}

void ShadowScreen::CarriageReturn() {
  pending_wrap_ = false;
  cursor_.col = LeftEdge();
}

void ShadowScreen::Backspace() {
  pending_wrap_ = false;
  if (cursor_.col > LeftEdge()) --cursor_.col;
}

void ShadowScreen::TabForward(int count) {
  pending_wrap_ = false;
  const int edge = RightEdge();
  // Each count goes to the next stop, stopping at the edge even where it has none. With stops
  // every 8 columns, from column 3 with count 2 the cursor goes to 8 and then 16; with edge 10 it
  // goes to 8 and then 10.
  while (count-- > 0 && cursor_.col < edge) {
    do {
      ++cursor_.col;
    } while (cursor_.col < edge && !tab_stops_[cursor_.col]);
  }
}

void ShadowScreen::TabBackward(int count) {
  pending_wrap_ = false;
  const int edge = LeftEdge();
  while (count-- > 0 && cursor_.col > edge) {
    do {
      --cursor_.col;
    } while (cursor_.col > edge && !tab_stops_[cursor_.col]);
  }
}

void ShadowScreen::MoveTo(int row, int col) {
  pending_wrap_ = false;
  // Absolute positions ignore the margins and are only kept on the screen.
  cursor_.row = std::clamp(row, 0, rows_ - 1);
  cursor_.col = std::clamp(col, 0, columns_ - 1);
}

void ShadowScreen::MoveToOrigin(int row, int col) {
  if (!origin_) {
    MoveTo(row, col);
    return;
  }
  const int left = left_right_margins_ ? left_ : 0;
  const int right = left_right_margins_ ? right_ : columns_ - 1;
  pending_wrap_ = false;
  // In origin mode positions count from the region's top-left corner and stay inside it. With top
  // 5 and bottom 20, row 30 lands on 20.
  cursor_.row = std::clamp(top_ + row, top_, bottom_);
  cursor_.col = std::clamp(left + col, left, right);
}

void ShadowScreen::ScrollRegionUp(int count, bool into_history) {
  const Cell blank = Erased();
  if (WholeWidthRegion()) {
    // Lines that leave the top of the main screen are kept, as the terminal's history keeps them.
    Scrollback* history = into_history && !alternate_ && top_ == 0 ? &scrollback_ : nullptr;
    Page().ScrollUp(top_, bottom_, count, blank, history);
  } else {
    Page().ScrollUpWithin(top_, bottom_, left_, right_, count, blank);
  }
}

void ShadowScreen::ScrollRegionDown(int count) {
  if (WholeWidthRegion()) {
    Page().ScrollDown(top_, bottom_, count, Erased());
  } else {
    Page().ScrollDownWithin(top_, bottom_, left_, right_, count, Erased());
  }
}

void ShadowScreen::InsertLines(int count, bool insert) {
  pending_wrap_ = false;
  // Line insertion and deletion do nothing outside the region's rows or margins, and leave the
  // cursor at the left margin.
  if (cursor_.row < top_ || cursor_.row > bottom_ || !InsideColumns()) return;
  const Cell blank = Erased();
  if (WholeWidthRegion()) {
    if (insert) {
      Page().ScrollDown(cursor_.row, bottom_, count, blank);
    } else {
      Page().ScrollUp(cursor_.row, bottom_, count, blank, nullptr);
    }
  } else if (insert) {
    Page().ScrollDownWithin(cursor_.row, bottom_, left_, right_, count, blank);
  } else {
    Page().ScrollUpWithin(cursor_.row, bottom_, left_, right_, count, blank);
  }
  cursor_.col = left_right_margins_ ? left_ : 0;
}

bool ShadowScreen::EraseDisplay(int how) {
  switch (how) {
    // Modes 0 and 1 include the cursor's own cell; mode 3 clears only the history; any other value
    // returns false, so the sequence is not passed on.
    case 0:
      EraseLine(0);
      Page().EraseRows(cursor_.row + 1, rows_, Erased());
      return true;
    case 1:
      Page().EraseRows(0, cursor_.row, Erased());
      EraseLine(1);
      return true;
    case 2: Page().EraseRows(0, rows_, Erased()); return true;
    case 3: scrollback_.Clear(); return true;
    default: return false;
  }
}

bool ShadowScreen::EraseLine(int how) {
  switch (how) {
    case 0: Page().EraseToEnd(cursor_.row, cursor_.col, Erased()); return true;
    // The +1 makes the erase include the cursor's own column.
    case 1: EraseCells(Page().Cells(cursor_.row), 0, cursor_.col + 1, Erased()); return true;
    case 2: Page().EraseToEnd(cursor_.row, 0, Erased()); return true;
    default: return false;
  }
}

void ShadowScreen::SaveCursor() {
  // The bool indexes saved_: 0 for the main screen, 1 for the alternate one.
  saved_[alternate_] = SavedCursor{cursor_, pending_wrap_, pen_, charsets_, origin_};
}

// Without a saved cursor, as after a reset: the top-left corner and the default pen and sets.
void ShadowScreen::RestoreCursor() {
  const SavedCursor saved = saved_[alternate_].value_or(SavedCursor{});
  cursor_.row = std::min(saved.position.row, rows_ - 1);
  cursor_.col = std::min(saved.position.col, columns_ - 1);
  // A wrap is pending again only while autowrap is on now.
  pending_wrap_ = saved.pending_wrap && autowrap_;
  pen_ = saved.pen;
  charsets_ = saved.charsets;
  origin_ = saved.origin;
}

void ShadowScreen::SwitchScreen(bool alternate) {
  if (alternate == alternate_) return;
  // The alternate screen takes its memory when a program first asks for it.
  if (alternate && alternate_page_.empty()) alternate_page_.Reset(rows_, columns_);
  alternate_ = alternate;
}

void ShadowScreen::ResetMargins() {
  top_ = 0;
  bottom_ = rows_ - 1;
  left_ = 0;
  right_ = columns_ - 1;
}

// The title stays, as terminals keep it.
void ShadowScreen::FullReset() {
  main_page_.Reset(rows_, columns_);
  // An empty alternate page is rebuilt blank when it is next shown.
  alternate_page_ = ScreenPage{};
  alternate_ = false;
  cursor_ = {};
  pending_wrap_ = false;
  ResetMargins();
  left_right_margins_ = false;
  origin_ = false;
  autowrap_ = true;
  insert_ = false;
  reverse_video_ = false;
  cursor_visible_ = true;
  cursor_style_ = 0;
  cursor_blink_.reset();
  pen_ = {};
  charsets_ = {};
  // Default stops fall on every eighth column: 0, 8, 16, and so on.
  for (int col = 0; col < columns_; ++col) tab_stops_[col] = col % 8 == 0;
  saved_ = {};
  last_character_ = 0;
  modes_ = {};
}

// DECSTR: the modes a program may have left behind go back to their defaults; the screen, the
// tab stops and the mouse and paste modes stay.
void ShadowScreen::SoftReset() {
  cursor_visible_ = true;
  insert_ = false;
  origin_ = false;
  autowrap_ = true;
  pending_wrap_ = false;
  modes_.cursor_keys_application = false;
  modes_.keypad_application = false;
  ResetMargins();
  left_right_margins_ = false;
  pen_ = {};
  charsets_ = {};
  // Only the saved cursor of the screen now shown is forgotten.
  saved_[alternate_].reset();
  cursor_style_ = 0;
  cursor_blink_.reset();
}

void ShadowScreen::AlignmentPattern() {
  // The E cells take the default style, not the pen.
  Cell e;
  e.chars[0] = U'E';
  for (int row = 0; row < rows_; ++row) {
    const std::span<Cell> cells = Page().Cells(row);
    std::fill(cells.begin(), cells.end(), e);
  }
  ResetMargins();
  MoveTo(0, 0);
}

void ShadowScreen::Resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  // Rows that must leave so that the cursor fits. With the cursor on row 30 and 24 new rows, 7
  // leave and the cursor ends on row 23.
  const int leaving = std::max(0, cursor_.row + 1 - rows);
  main_page_.Resize(rows, columns, leaving, &scrollback_);
  // The alternate screen's leaving rows go into no history.
  if (!alternate_page_.empty()) alternate_page_.Resize(rows, columns, leaving, nullptr);
  tab_stops_.resize(columns);
  // Only new columns get default stops; the columns kept keep theirs.
  for (int col = columns_; col < columns; ++col) tab_stops_[col] = col % 8 == 0;
  rows_ = rows;
  columns_ = columns;
  cursor_.row -= leaving;
  cursor_.col = std::min(cursor_.col, columns - 1);
  pending_wrap_ = false;
  ResetMargins();
  for (std::optional<SavedCursor>& saved : saved_) {
    if (!saved) continue;
    // Saved cursors move up with the rows that left, and stay on the new screen.
    saved->position.row = std::clamp(saved->position.row - leaving, 0, rows - 1);
    saved->position.col = std::min(saved->position.col, columns - 1);
  }
}

}  // namespace tambrix
