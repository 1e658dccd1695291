/*
 * Lays the PC's 80 x 25 text screen over part of the shell's screen and reads the two back
 * together. MakeImage places the region, writes its code page 437 characters and attributes into
 * the PC's display, and keeps a copy in `image_`. Paint and Text later compare the live display
 * with that copy cell by cell: an unchanged cell still stands for the shell's own cell. MakeImage
 * must run before Paint and Text, or `top_`, `left_` and `image_` describe another screen.
 */
#include "platform/session/pc_region.h"

#include <algorithm>
#include <utility>

#include "platform/display/cp437.h"
#include "platform/display/pc_colour.h"
#include "platform/terminal/pc_picture.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

// For an indexed colour, `red` holds the index; the default colour takes the caller's value (7 for
// the foreground, 0 for the background).
int PcColourOf(const Colour& colour, int default_colour) {
  switch (colour.kind) {
    case Colour::kIndexed: return PcColourOfXterm(colour.red);
    case Colour::kRgb: return NearestPcColour({colour.red, colour.green, colour.blue});
    default: return default_colour;
  }
}

}  // namespace

std::uint8_t PcAttributeOf(const CellStyle& style, bool monochrome) {
  const bool bold = (style.flags & CellStyle::kBold) != 0;
  const bool reverse = (style.flags & CellStyle::kReverse) != 0;
  const int blink = (style.flags & CellStyle::kBlink) != 0 ? 0x80 : 0;
  if (monochrome) {
    // Monochrome has no colours: reverse is 0x70, an underline 0x01, and anything else plain 0x07,
    // with bold adding the intensity bit 0x08.
    int attribute = reverse ? 0x70 : style.underline != 0 ? 0x01 : 0x07;
    if (bold) attribute |= 0x08;
    return static_cast<std::uint8_t>(attribute | blink);
  }
  int foreground = PcColourOf(style.foreground, 7);
  int background = PcColourOf(style.background, 0);
  // Only the eight dark colours brighten, e.g. blue 1 becomes 9.
  if (bold && foreground < 8) foreground += 8;
  if (reverse) std::swap(foreground, background);
  // Bit 7 is blink, so a bright background keeps only its colour.
  return static_cast<std::uint8_t>((background & 7) << 4 | foreground | blink);
}

void PcRegion::Place(const CellGrid& screen, int cursor_row, int cursor_column) {
  // Cursor row 30 on a 40-row screen gives clamp(6, 0, 15) = 6, which puts the cursor on the PC's
  // last row; cursor row 10 gives 0.
  top_ = std::clamp(cursor_row - (Pc::kRows - 1), 0, screen.rows - Pc::kRows);
  // Cursor column 100 on a 120-column screen gives min(100, 40) = 40; column 50 gives 0.
  left_ = cursor_column < Pc::kColumns ? 0 : std::min(cursor_column, screen.columns - Pc::kColumns);
}

void PcRegion::MakeImage(const CellGrid& screen, int cursor_row, int cursor_column, int cursor_style,
                         Pc& pc) {
  Place(screen, cursor_row, cursor_column);
  const bool monochrome = pc.VideoMode() == 7;
  const auto display = pc.ActiveDisplay();
  for (int row = 0; row < Pc::kRows; ++row) {
    for (int column = 0; column < Pc::kColumns; ++column) {
      const Cell& cell = screen.At(top_ + row, left_ + column);
      const int at = (row * Pc::kColumns + column) * 2;
      // The second half of a wide character becomes a space, and its first half's character shows
      // alone.
      display[at] = cell.width == 0 ? ' ' : UnicodeToCp437(cell.chars[0]).value_or(kReplacementGlyph);
      display[at + 1] = PcAttributeOf(cell.style, monochrome);
    }
  }
  // This copy lets Paint and Text tell which cells the PC has since changed.
  std::copy(display.begin(), display.end(), image_.begin());
  Console& console = pc.console();
  // The console counts from 1, the region from 0.
  console.Locate(cursor_row - top_ + 1, cursor_column - left_ + 1);
  // A block where the shell's cursor is one, else the PC's usual underline.
  const bool block = cursor_style == 1 || cursor_style == 2;
  if (monochrome) {
    console.SetCursorShape(block ? 0 : 11, block ? 13 : 12);
  } else {
    console.SetCursorShape(block ? 0 : 6, 7);
  }
}

bool PcRegion::Kept(std::span<const std::uint8_t, Pc::kScreenBytes> display, int row, int column) const {
  const int at = (row * Pc::kColumns + column) * 2;
  return display[at] == image_[at] && display[at + 1] == image_[at + 1];
}

void PcRegion::Paint(const Pc& pc, bool truecolor, CellGrid& picture) const {
  const auto display = pc.ActiveDisplay();
  const bool monochrome = pc.VideoMode() == 7;
  // A picture with fewer rows or columns than the region only gets the part that fits.
  for (int row = 0; row < Pc::kRows && top_ + row < picture.rows; ++row) {
    const std::span<Cell> cells = picture.Row(top_ + row);
    const auto changed = [&](int column) { return !Kept(display, row, column); };
    bool first_replaced = false;
    bool last_replaced = false;
    for (int column = 0; column < Pc::kColumns && left_ + column < picture.columns; ++column) {
      Cell& cell = cells[left_ + column];
      // Half a wide character cannot show: where either half changed, both are the PC's.
      const bool wide_lead = cell.width == 2 && column + 1 < Pc::kColumns && changed(column + 1);
      const bool wide_tail = cell.width == 0 && column > 0 && changed(column - 1);
      if (!changed(column) && !wide_lead && !wide_tail) continue;
      const int at = (row * Pc::kColumns + column) * 2;
      cell = PcCell(display[at], display[at + 1], monochrome, truecolor);
      first_replaced |= column == 0;
      last_replaced |= column == Pc::kColumns - 1;
    }
    // A wide character that the region's edge now cuts in half shows as a blank.
    if (first_replaced && left_ > 0 && cells[left_ - 1].width == 2) cells[left_ - 1] = Cell{};
    const int right = left_ + Pc::kColumns;
    // The cell just past the region's right edge is blank when it holds the second half of a wide
    // character whose first half the PC replaced.
    if (last_replaced && right < picture.columns && cells[right].width == 0) cells[right] = Cell{};
  }
}

std::optional<std::string> PcRegion::Text(const Pc& pc, const CellGrid& screen, int row, int first,
                                          int last) const {
  // Row and columns are 1-based: row 0, column 81, or a span whose first comes after its last
  // gives nothing.
  if (row < 1 || row > Pc::kRows || first < 1 || last > Pc::kColumns || first > last) return std::nullopt;
  const auto display = pc.ActiveDisplay();
  std::string text;
  for (int column = first; column <= last; ++column) {
    // One changed cell anywhere in the span means the whole span gives nothing.
    if (!Kept(display, row - 1, column - 1)) return std::nullopt;
    const Cell& cell = screen.At(top_ + row - 1, left_ + column - 1);
    // A cell's characters end at the first 0 or at `kMaxCellChars`.
    for (int i = 0; i < kMaxCellChars && cell.width != 0 && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
  }
  return text;
}

}  // namespace tambrix
