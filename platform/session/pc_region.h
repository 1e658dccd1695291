#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "platform/terminal/cell.h"

namespace tambrix {

// The PC's 80 x 25 screen over the shell's screen while the pop-up is up: which part of the
// shell's screen it covers, the code page 437 image of that part it starts from, and the picture
// of the two together.
class PcRegion {
 public:
  // The 25 rows that end at the cursor's row (the top 25 while the cursor is among them), and the
  // first 80 columns, or with the cursor right of them the 80 from the cursor (at most the last
  // 80): the capture, from the cursor to the end of its row, reads what the user sees there.
  // The screen must be at least 80 x 25.
  void Place(const CellGrid& screen, int cursor_row, int cursor_column);
  int top() const { return top_; }
  int left() const { return left_; }

  // Makes the PC's display the code page 437 image of the region (characters without a code page
  // 437 form become the replacement glyph, colours snap to the PC's 16), with the cursor where
  // the shell's stands and of its shape, and remembers the image.
  void MakeImage(const CellGrid& screen, int cursor_row, int cursor_column, int cursor_style, Pc& pc);

  // Paints the PC's display over the shell's screen in picture: where a cell still holds what the
  // image had, the shell's own cell shows, so what the pop-up leaves uncovered looks exactly as
  // before.
  void Paint(const Pc& pc, bool truecolor, CellGrid& picture) const;

  // The shell's own text under the PC's row `row`, columns `first` to `last` (1-based): each
  // cell's characters in UTF-8, the second half of a wide character adding nothing. Nothing when
  // the span is off the PC's screen or the PC's cells there no longer hold the image.
  std::optional<std::string> Text(const Pc& pc, const CellGrid& screen, int row, int first, int last) const;

 private:
  // The PC's cell (0-based, in the region) still holds the image.
  bool Kept(std::span<const std::uint8_t, Pc::kScreenBytes> display, int row, int column) const;

  int top_ = 0;
  int left_ = 0;
  // Before the first wake, the PC's screen of the start at the top-left corner.
  Pc::Screen image_ = Pc::BlankScreen();
};

// The PC attribute nearest a cell's style: on the colour adapter its colours (bold brightens,
// reverse swaps), on the monochrome one its emphasis.
std::uint8_t PcAttributeOf(const CellStyle& style, bool monochrome);

}  // namespace tambrix
