#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tambrix {

// A copy of the whole display buffer: 4000 bytes, character then attribute, row by row.
using ScreenImage = std::string;

std::uint16_t DisplaySegment(const Toolkit& tk);
void InitScreenToolkit(Toolkit& tk);

// Direct output. Rows and columns are 1-based; runs are linear in the buffer, so a run past
// column 80 continues on the next row. Cells that would fall outside the buffer are skipped.
void FillCells(Toolkit& tk, int row, int col, int height, int width, int ch, int attr);
void PaintAttributes(Toolkit& tk, int row, int col, int height, int width, int attr);
void WriteTextAt(Toolkit& tk, int row, int col, std::string_view text, int attr, std::uint32_t segment);

ScreenImage SaveScreen(Toolkit& tk);
void RestoreScreen(Toolkit& tk, const ScreenImage& image);

void ScrollRegionUp(Toolkit& tk, int left, int right, int top, int bottom, int lines, int attr);
void ScrollRegionDown(Toolkit& tk, int left, int right, int top, int bottom, int lines, int attr);

int MakeAttribute(int fg, int bg);
int ForegroundOf(int attr);
int BackgroundOf(int attr);
void SetTextAttribute(Toolkit& tk, int attr);

}  // namespace tambrix
