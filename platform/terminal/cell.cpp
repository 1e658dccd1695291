/*
 * Converts screen rows of cells to CompactLine and back, and finds halves of wide characters that
 * lost their other half. CompactRowInto trims the default blanks at the row's end. It copies
 * stretches of single-column ASCII cells of one style straight into the text, and gives each wide
 * or combined cell a run of its own. AddSimpleCells extends the last run where it can. ExpandLine
 * reads the text back run by run, one cell at a time. DropBlankTail and AddSimpleCells let callers
 * build lines in the same form without cells.
 */
#include "platform/terminal/cell.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tambrix {
namespace {

// Characters fill chars from the front, so the count stops at the first 0, or at kMaxCellChars.
int CharCount(const Cell& cell) {
  int count = 0;
  while (count < kMaxCellChars && cell.chars[count] != 0) ++count;
  return count;
}

bool Simple(const Cell& cell) { return cell.width == 1 && CharCount(cell) == 1; }

}  // namespace

bool LoneHalf(std::span<const Cell> row, std::size_t at) {
  switch (row[at].width) {
    // A lead cell is lone when the row ends after it or the next cell is not width 0. A second
    // half is lone at column 0 or when the cell before is not width 2.
    case 2: return at + 1 >= row.size() || row[at + 1].width != 0;
    case 0: return at == 0 || row[at - 1].width != 2;
    default: return false;
  }
}

CompactLine CompactRow(std::span<const Cell> row) {
  CompactLine line;
  CompactRowInto(row, line);
  return line;
}

void AddSimpleCells(CompactLine& line, std::size_t cells, const CellStyle& style) {
  while (cells > 0) {
    CompactLine::Run* last = line.runs.empty() ? nullptr : &line.runs.back();
    // A new run starts on a style change, after a run that is not simple, or when the 16-bit count
    // is full. For example, 70000 cells make a run of 65535, then one of 4465.
    if (last == nullptr || last->width != 1 || last->chars != 1 || last->style != style ||
        last->cells == UINT16_MAX) {
      last = &line.runs.emplace_back(CompactLine::Run{style, 0, 1, 1});
    }
    const std::size_t taken = std::min<std::size_t>(cells, UINT16_MAX - last->cells);
    last->cells = static_cast<std::uint16_t>(last->cells + taken);
    cells -= taken;
  }
}

void DropBlankTail(CompactLine& line) {
  while (!line.runs.empty()) {
    CompactLine::Run& last = line.runs.back();
    // Each space is taken off the text and off its run's count together, so the text and the runs
    // stay in step. The loop stops at the first cell that is not a default-style simple space.
    if (last.width != 1 || last.chars != 1 || last.style != CellStyle{} || line.text.empty() ||
        line.text.back() != ' ') {
      return;
    }
    line.text.pop_back();
    if (--last.cells == 0) line.runs.pop_back();
  }
}

void CompactRowInto(std::span<const Cell> row, CompactLine& line) {
  line.text.clear();
  line.runs.clear();
  // Only cells equal to the default Cell are trimmed. Blanks erased in a coloured background
  // differ in style, so they are kept.
  static const Cell kBlank{};
  std::size_t end = row.size();
  while (end > 0 && row[end - 1] == kBlank) --end;
  line.text.reserve(end);
  Cell blank;  // what half a wide character without its other half is kept as
  for (std::size_t at = 0; at < end;) {
    const Cell& source = row[at];
    // A stretch of ASCII characters of one style, a cell each: the text byte by byte.
    if (source.chars[0] < 0x80 && source.chars[1] == 0 && source.width == 1) {
      std::size_t stop = at + 1;
      while (stop < end && row[stop].chars[0] < 0x80 && row[stop].chars[1] == 0 && row[stop].width == 1 &&
             row[stop].style == source.style) {
        ++stop;
      }
      for (std::size_t i = at; i < stop; ++i) line.text += static_cast<char>(row[i].chars[0]);
      AddSimpleCells(line, stop - at, source.style);
      at = stop;
      continue;
    }
    // LoneHalf is only asked about width-0 or width-2 cells.
    const bool lone = source.width != 1 && LoneHalf(row, at);
    ++at;
    // The second half of a wide character is its lead's run.
    if (source.width == 0 && !lone) continue;
    // A lone half is kept as a default space in the half's own style. It then takes one column and
    // shows blank, as terminals show it.
    if (lone) blank.style = source.style;
    const Cell& cell = lone ? blank : source;
    const int chars = CharCount(cell);
    for (int i = 0; i < chars; ++i) AppendUtf8(line.text, cell.chars[i]);
    if (Simple(cell)) {
      AddSimpleCells(line, 1, cell.style);
    } else {
      // A wide or combined cell gets a run with cells 1 that records its width and how many
      // characters it holds, so ExpandLine knows how many to decode.
      line.runs.push_back({cell.style, 1, cell.width, static_cast<std::uint8_t>(chars)});
    }
  }
}

void ExpandLine(const CompactLine& line, std::span<Cell> row, const Cell& blank) {
  std::fill(row.begin(), row.end(), blank);
  std::string_view text = line.text;
  std::size_t column = 0;
  const auto next_char = [&text] {
    const Utf8Char decoded = DecodeUtf8(text, true);
    // Moving at least one byte lets invalid UTF-8 still make progress through the text.
    text.remove_prefix(std::max<std::size_t>(decoded.length, 1));
    return decoded.ch;
  };
  for (const CompactLine::Run& run : line.runs) {
    // If the text runs out before the runs do, the remaining cells stay as `blank`.
    for (int i = 0; i < run.cells && !text.empty(); ++i) {
      Cell cell;
      cell.style = run.style;
      cell.width = run.width;
      cell.chars = {};
      for (int c = 0; c < run.chars && c < kMaxCellChars && !text.empty(); ++c) cell.chars[c] = next_char();
      // A cell that does not fit ends the expansion, including a wide cell in the last column. The
      // cells after it stay blank.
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
