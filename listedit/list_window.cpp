/*
 * Draws the editor's list window on the toolkit screen, one entry per row, with a status field on
 * the edge below the bottom row, and moves the current position down. The entry on window row r is
 * pos.entry + (r - pos.row). MoveDown keeps that rule either by moving both entry and row or, at
 * the bottom row, by scrolling the rows up.
 */
#include "listedit/list_window.h"

#include <algorithm>
#include <string>

#include "toolkit/screen.h"

namespace tambrix {
namespace {

// The last four decimal digits, zero-filled: the status field has room for no more.
std::string LastFourDigits(int n) {
  // Three zeros are put in front and the last four digits are kept: 7 gives "0007", 12345 gives
  // "2345". The sign is dropped.
  const std::string digits = "000" + std::to_string(n < 0 ? -n : n);
  return digits.substr(digits.size() - 4);
}

}  // namespace

// Both edge rows count: top 3 and bottom 19 give 17 rows.
int WindowHeight(const EditorLayout& layout) { return layout.bottom - layout.top + 1; }

void DrawEntryRow(Toolkit& tk, const List& list, const EditorLayout& layout, int row, int k) {
  std::string text = k >= 1 && k <= list.capacity ? list.Entry(k) : std::string();
  // Pads with spaces or cuts, so the row covers exactly the width and nothing of a longer entry
  // drawn before stays behind.
  text.resize(static_cast<std::size_t>(layout.width), ' ');
  WriteTextAt(tk, row, layout.left, text, layout.text_attr, tk.segment);
}

void DrawStatusField(Toolkit& tk, const EditorLayout& layout, int entry, int count) {
  const std::string field =
      "\xB4 Line: " + LastFourDigits(entry) + " Total: " + LastFourDigits(count) + " \xC3";
  // Drawn on the row below the bottom window row.
  WriteTextAt(tk, layout.bottom + 1, layout.left, field, layout.frame_attr, tk.segment);
}

void DrawRows(Toolkit& tk, const List& list, const EditorLayout& layout, int first, int last) {
  // Entry first goes on the top row, and each later entry one row below.
  for (int k = first; k <= last; ++k) DrawEntryRow(tk, list, layout, layout.top + (k - first), k);
}

void ScrollWindowUp(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row) {
  ScrollRegionUp(tk, layout.left, layout.left + layout.width - 1, first_row, last_row, 1, layout.text_attr);
}

void ScrollWindowDown(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row) {
  ScrollRegionDown(tk, layout.left, layout.left + layout.width - 1, first_row, last_row, 1, layout.text_attr);
}

int ColumnOnLine(const List& list, const EditorPosition& pos) {
  const int column = std::max(pos.column, 0);
  return std::min(column, static_cast<int>(list.Entry(pos.entry).size()));
}

void MoveDown(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout) {
  // At the last entry neither the entry, the row nor the column changes.
  if (pos.entry >= list.count) return;
  ++pos.entry;
  if (pos.row < layout.bottom) {
    ++pos.row;
  } else {
    // At the bottom row the window scrolls instead, so the row stays and the new entry takes it.
    ScrollWindowUp(tk, layout, layout.top, layout.bottom);
  }
  pos.column = ColumnOnLine(list, pos);
}

}  // namespace tambrix
