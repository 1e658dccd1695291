#include "platform/terminal/cell.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tambrix {
namespace {

int CharCount(const Cell& cell) {
  int count = 0;
  while (count < kMaxCellChars && cell.chars[count] != 0) ++count;
  return count;
}

bool Simple(const Cell& cell) { return cell.width == 1 && CharCount(cell) == 1; }

}  // namespace

bool LoneHalf(std::span<const Cell> row, std::size_t at) {
  switch (row[at].width) {
    case 2: return at + 1 >= row.size() || row[at + 1].width != 0;
    case 0: return at == 0 || row[at - 1].width != 2;
    default: return false;
  }
}

CompactLine CompactRow(std::span<const Cell> row) {
  CompactLine line;
  std::size_t end = row.size();
  while (end > 0 && row[end - 1] == Cell{}) --end;
  Cell blank;  // what half a wide character without its other half is kept as
  for (std::size_t at = 0; at < end; ++at) {
    const bool lone = row[at].width != 1 && LoneHalf(row, at);
    // The second half of a wide character is its lead's run.
    if (row[at].width == 0 && !lone) continue;
    if (lone) blank.style = row[at].style;
    const Cell& cell = lone ? blank : row[at];
    const int chars = CharCount(cell);
    for (int i = 0; i < chars; ++i) AppendUtf8(line.text, cell.chars[i]);
    const bool simple = Simple(cell);
    if (simple && !line.runs.empty()) {
      CompactLine::Run& last = line.runs.back();
      if (last.width == 1 && last.chars == 1 && last.style == cell.style && last.cells < UINT16_MAX) {
        ++last.cells;
        continue;
      }
    }
    line.runs.push_back({cell.style, 1, cell.width, static_cast<std::uint8_t>(chars)});
  }
  return line;
}

void ExpandLine(const CompactLine& line, std::span<Cell> row) {
  std::fill(row.begin(), row.end(), Cell{});
  std::string_view text = line.text;
  std::size_t column = 0;
  const auto next_char = [&text] {
    const Utf8Char decoded = DecodeUtf8(text, true);
    text.remove_prefix(std::max<std::size_t>(decoded.length, 1));
    return decoded.ch;
  };
  for (const CompactLine::Run& run : line.runs) {
    for (int i = 0; i < run.cells && !text.empty(); ++i) {
      Cell cell;
      cell.style = run.style;
      cell.width = run.width;
      cell.chars = {};
      for (int c = 0; c < run.chars && c < kMaxCellChars && !text.empty(); ++c) cell.chars[c] = next_char();
      if (column + std::max<std::size_t>(run.width, 1) > row.size()) return;
      row[column++] = cell;
      if (run.width == 2) {
        Cell second;
        second.style = run.style;
        second.width = 0;
        second.chars = {};
        row[column++] = second;
      }
    }
  }
}

}  // namespace tambrix
