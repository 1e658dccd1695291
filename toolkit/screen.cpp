#include "toolkit/screen.h"

#include <algorithm>

namespace tambrix {
namespace {

std::uint16_t SegmentForMode(std::uint8_t mode) { return mode == 7 ? Pc::kMonoSegment : Pc::kColourSegment; }

// Visits the cells of a rectangle as the linear buffer lays them out, with each cell's byte offset
// and its place in its row, leaving out the cells that fall outside the buffer: a run clipped at
// either end of the screen still uses up the places of the cells it loses.
template <typename Cell>
void ForEachCell(int row, int col, int height, int width, Cell cell) {
  for (int r = 0; r < height; ++r) {
    const int start = ((row - 1 + r) * Pc::kColumns + (col - 1)) * 2;
    for (int c = 0; c < width; ++c) {
      const int at = start + c * 2;
      if (at >= 0 && at < Pc::kScreenBytes) cell(at, static_cast<std::size_t>(c));
    }
  }
}

}  // namespace

std::uint16_t DisplaySegment(const Toolkit& tk) { return SegmentForMode(tk.pc.VideoMode()); }

void InitScreenToolkit(Toolkit& tk) { tk.segment = DisplaySegment(tk); }

void FillCells(Toolkit& tk, int row, int col, int height, int width, int ch, int attr) {
  auto buffer = tk.pc.Display(tk.segment);
  ForEachCell(row, col, height, width, [&](int at, std::size_t) {
    buffer[at] = static_cast<std::uint8_t>(ch);
    buffer[at + 1] = static_cast<std::uint8_t>(attr);
  });
}

void PaintAttributes(Toolkit& tk, int row, int col, int height, int width, int attr) {
  auto buffer = tk.pc.Display(tk.segment);
  ForEachCell(row, col, height, width,
              [&](int at, std::size_t) { buffer[at + 1] = static_cast<std::uint8_t>(attr); });
}

void WriteTextAt(Toolkit& tk, int row, int col, std::string_view text, int attr, std::uint32_t segment) {
  auto buffer = tk.pc.Display(static_cast<std::uint16_t>(segment));
  ForEachCell(row, col, 1, static_cast<int>(text.size()), [&](int at, std::size_t i) {
    buffer[at] = static_cast<std::uint8_t>(text[i]);
    buffer[at + 1] = static_cast<std::uint8_t>(attr);
  });
}

ScreenImage SaveScreen(Toolkit& tk) {
  auto buffer = tk.pc.Display(SegmentForMode(tk.pc.VideoMode()));
  return ScreenImage(buffer.begin(), buffer.end());
}

void RestoreScreen(Toolkit& tk, const ScreenImage& image) {
  auto buffer = tk.pc.Display(SegmentForMode(tk.pc.VideoMode()));
  std::copy_n(image.begin(), std::min<std::size_t>(image.size(), buffer.size()), buffer.begin());
}

void ScrollRegionUp(Toolkit& tk, int left, int right, int top, int bottom, int lines, int attr) {
  tk.pc.ScrollUp(lines, static_cast<std::uint8_t>(attr), top - 1, left - 1, bottom - 1, right - 1);
}

void ScrollRegionDown(Toolkit& tk, int left, int right, int top, int bottom, int lines, int attr) {
  tk.pc.ScrollDown(lines, static_cast<std::uint8_t>(attr), top - 1, left - 1, bottom - 1, right - 1);
}

int MakeAttribute(int fg, int bg) { return fg + 16 * bg + (fg > 15 ? 112 : 0); }
int ForegroundOf(int attr) { return (attr / 128) * 16 + (attr & 15); }
int BackgroundOf(int attr) { return (attr / 16) & 7; }

void SetTextAttribute(Toolkit& tk, int attr) {
  tk.console().SetColour(ForegroundOf(attr), BackgroundOf(attr));
}

}  // namespace tambrix
