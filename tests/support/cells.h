#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal/cell.h"
#include "platform/utf8.h"

namespace tambrix {

inline void PrintTo(const Colour& colour, std::ostream* out) {
  switch (colour.kind) {
    case Colour::kDefault: *out << "default"; break;
    case Colour::kIndexed: *out << "#" << int{colour.red}; break;
    default: *out << "rgb(" << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue} << ")";
  }
}

// A cell as a failing test shows it: its characters, width and style.
inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "{";
  for (const char32_t ch : cell.chars) {
    if (ch == 0) break;
    *out << "U+" << std::hex << static_cast<unsigned>(ch) << std::dec << " ";
  }
  *out << "w" << int{cell.width} << " fg ";
  PrintTo(cell.style.foreground, out);
  *out << " bg ";
  PrintTo(cell.style.background, out);
  *out << " flags " << int{cell.style.flags} << " ul " << int{cell.style.underline} << "}";
}

}  // namespace tambrix

namespace tambrix::testing_support {

// The width of the few kinds of characters tests write, as libvterm measures them: combining
// marks 0, CJK, Hangul, full-width forms and the emoticons 2, the rest 1.
inline int TestWidth(char32_t ch) {
  if (ch >= 0x0300 && ch <= 0x036F) return 0;
  const bool wide = (ch >= 0x3000 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7A3) ||
                    (ch >= 0xFF01 && ch <= 0xFF60) || (ch >= 0x1F600 && ch <= 0x1F64F);
  return wide ? 2 : 1;
}

// The second half of a wide character of `style`.
inline Cell WideTail(const CellStyle& style) {
  Cell tail;
  tail.chars = {};
  tail.style = style;
  tail.width = 0;
  return tail;
}

// Writes text into row from column as a terminal would: a cell per character, two for a wide one,
// combining marks joining the cell before. Returns the column after the text.
inline int PutText(std::span<Cell> row, int column, std::u32string_view text, const CellStyle& style = {}) {
  int last = -1;
  int chars = 0;
  for (const char32_t ch : text) {
    const int width = TestWidth(ch);
    if (width == 0) {
      if (last >= 0 && chars < kMaxCellChars) row[last].chars[chars++] = ch;
      continue;
    }
    Cell cell;
    cell.chars = {ch};
    cell.style = style;
    cell.width = static_cast<std::uint8_t>(width);
    row[column] = cell;
    if (width == 2) row[column + 1] = WideTail(style);
    last = column;
    chars = 1;
    column += width;
  }
  return column;
}

// A row's characters as UTF-8 (a wide character once), without the blanks at its end.
inline std::string RowText(std::span<const Cell> row) {
  std::string text;
  for (const Cell& cell : row) {
    if (cell.width == 0) continue;
    if (cell.chars[0] == 0) text += ' ';
    for (const char32_t ch : cell.chars) {
      if (ch == 0) break;
      AppendUtf8(text, ch);
    }
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

}  // namespace tambrix::testing_support
