#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "toolkit/screen.h"

namespace tambrix::testing_support {

// Where cell (row, column), both counted from 1, starts in a screen image: its character byte;
// the attribute byte follows it.
inline std::size_t CellOffset(int row, int column) {
  return static_cast<std::size_t>(((row - 1) * Pc::kColumns + (column - 1)) * 2);
}

inline std::uint8_t ImageChar(const ScreenImage& image, int row, int column) {
  return static_cast<std::uint8_t>(image[CellOffset(row, column)]);
}

// The cells (row, column) in which two screen images differ, character or attribute.
inline std::vector<std::pair<int, int>> ChangedCells(const ScreenImage& a, const ScreenImage& b) {
  std::vector<std::pair<int, int>> changed;
  for (int row = 1; row <= Pc::kRows; ++row)
    for (int column = 1; column <= Pc::kColumns; ++column) {
      const std::size_t at = CellOffset(row, column);
      if (a[at] != b[at] || a[at + 1] != b[at + 1]) changed.emplace_back(row, column);
    }
  return changed;
}

}  // namespace tambrix::testing_support
