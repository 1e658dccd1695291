#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace tambrix {

// A colour as a program wrote it: the terminal's default, one of its 256 indexed colours, or
// 24-bit.
struct Colour {
  enum Kind : std::uint8_t { kDefault, kIndexed, kRgb };
  std::uint8_t kind = kDefault;
  std::uint8_t red = 0;  // the index, for kIndexed
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour& a, const Colour& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  static constexpr Colour Indexed(int index) { return {kIndexed, static_cast<std::uint8_t>(index), 0, 0}; }
};

// How a cell's text is drawn, as SGR sets it.
struct CellStyle {
  enum Flag : std::uint8_t {
    kBold = 1,
    kItalic = 2,
    kBlink = 4,
    kReverse = 8,
    kStrike = 16,
    kConceal = 32,
    kDim = 64,
  };
  Colour foreground;
  Colour background;
  std::uint8_t flags = 0;
  // As SGR 4:n numbers it: 0 none, 1 single, 2 double, 3 curly, 4 dotted, 5 dashed.
  std::uint8_t underline = 0;
  friend bool operator==(const CellStyle& a, const CellStyle& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};

// One cell of a terminal screen: a character with up to two combining marks (further ones are
// dropped, since every cell of every screen pays for the room), its style
// and its width. A wide character's second cell has width 0 and no text. A
// blank cell holds a space, whether it was written or erased, as a terminal shows both alike.
inline constexpr int kMaxCellChars = 3;
struct Cell {
  std::array<char32_t, kMaxCellChars> chars{U' '};
  CellStyle style;
  std::uint8_t width = 1;
  std::uint8_t spare = 0;  // no padding, so that equal cells are equal bytes
  // Cells are compared by the million (the renderer's diff, the history's runs): as bytes.
  friend bool operator==(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(std::has_unique_object_representations_v<Cell>, "equal cells are equal bytes");

// The cell that erasing (and scrolling in) leaves: a blank in the pen's background, as
// terminals erase.
inline Cell ErasedCell(const CellStyle& pen) {
  Cell cell;
  cell.style.background = pen.background;
  return cell;
}

// A screenful of cells, row after row. The rows may stand as a ring: `top` is the row of `cells`
// that is the screen's first, so that scrolling a whole screen moves one row's cells, not all of
// them. Row and At count from the screen's top either way.
struct CellGrid {
  int rows = 0;
  int columns = 0;
  int top = 0;
  std::vector<Cell> cells;

  void Resize(int new_rows, int new_columns, const Cell& blank) {
    rows = new_rows;
    columns = new_columns;
    top = 0;
    cells.assign(static_cast<std::size_t>(rows) * columns, blank);
  }
  std::span<Cell> Row(int row) { return {cells.data() + Offset(row), static_cast<std::size_t>(columns)}; }
  std::span<const Cell> Row(int row) const {
    return {cells.data() + Offset(row), static_cast<std::size_t>(columns)};
  }
  Cell& At(int row, int column) { return cells[Offset(row) + column]; }
  const Cell& At(int row, int column) const { return cells[Offset(row) + column]; }

  // The top row becomes the bottom one, its cells as they were (to be erased), and every other
  // row moves up by one.
  void RotateUp() { top = top + 1 == rows ? 0 : top + 1; }
  // The bottom row becomes the top one.
  void RotateDown() { top = top == 0 ? rows - 1 : top - 1; }
  // Puts the cells in screen order, top row first.
  void PutInOrder() {
    std::rotate(cells.begin(), cells.begin() + Offset(0), cells.end());
    top = 0;
  }

 private:
  std::size_t Offset(int row) const {
    const int ring = top + row < rows ? top + row : top + row - rows;
    return static_cast<std::size_t>(ring) * columns;
  }
};

// A row kept compactly, as a terminal's history keeps it: its text as UTF-8 and runs of cells of
// one style. A run of simple cells (one character, one column each) covers many cells; a wide
// character or one with combining marks is a run of its own that says its width and how many
// characters it holds. Half a wide character is kept as the blank it shows as, so that every cell
// keeps its column. Blank cells of the default style at the end of the row are not kept.
struct CompactLine {
  struct Run {
    CellStyle style;
    std::uint16_t cells = 0;
    std::uint8_t width = 1;  // of each cell of the run
    std::uint8_t chars = 1;  // characters of the run's one cell, where it is not simple
    friend bool operator==(const Run&, const Run&) = default;
  };
  std::string text;
  std::vector<Run> runs;
  friend bool operator==(const CompactLine&, const CompactLine&) = default;
};

// True where row[at] is half of a wide character without its other half, as a write over the
// other half leaves one in a screen (or an edge cuts one): terminals show a blank there.
bool LoneHalf(std::span<const Cell> row, std::size_t at);

CompactLine CompactRow(std::span<const Cell> row);
// The same into `line`, whose memory is reused.
void CompactRowInto(std::span<const Cell> row, CompactLine& line);
// Fills row from line, `blank` cells after it; a line wider than the row is cut.
void ExpandLine(const CompactLine& line, std::span<Cell> row, const Cell& blank = Cell{});

// For building a line without cells: adds `cells` simple cells (one character and one column
// each) of `style` to the runs; their characters are appended to the text by the caller.
void AddSimpleCells(CompactLine& line, std::size_t cells, const CellStyle& style);
// Drops the blank cells of the default style at the end, which a compacted row never keeps.
void DropBlankTail(CompactLine& line);

}  // namespace tambrix
