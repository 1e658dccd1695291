/*
 * Maps colours to the 16 PC colours by least squared RGB distance over kCgaPalette. It also
 * precomputes, at compile time, a table from each xterm 256-colour index to its PC colour.
 */
#include "platform/display/pc_colour.h"

namespace tambrix {
namespace {

constexpr int Square(int x) { return x * x; }

constexpr int Nearest(Rgb rgb) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb& p = kCgaPalette[colour];
    const int distance = Square(rgb.red - p.red) + Square(rgb.green - p.green) + Square(rgb.blue - p.blue);
    // Strict less-than keeps the lower colour number on a tie.
    if (distance < best_distance) {
      best = colour;
      best_distance = distance;
    }
  }
  return best;
}

// xterm's colour cube (16-231) and grey ramp (232-255).
constexpr Rgb XtermRgb(int index) {
  constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    // On the grey ramp, 232 gives 8 and each step adds 10, so 255 gives 238.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  // For example, index 196 gives cube 180, so levels 5, 0, 0 and pure red 255, 0, 0.
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

constexpr std::array<std::uint8_t, 256> BuildXtermTable() {
  std::array<std::uint8_t, 256> table{};
  for (int index = 0; index < 256; ++index) {
    table[index] = static_cast<std::uint8_t>(index < 16 ? SwapAnsiPcColour(index) : Nearest(XtermRgb(index)));
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kXtermToPc = BuildXtermTable();

}  // namespace

int NearestPcColour(Rgb rgb) { return Nearest(rgb); }

int PcColourOfXterm(std::uint8_t index) { return kXtermToPc[index]; }

}  // namespace tambrix
