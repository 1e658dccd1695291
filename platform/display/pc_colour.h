#pragma once

#include <array>
#include <cstdint>

namespace tambrix {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The 16 text-mode colours of the PC as a CGA monitor shows them, by PC colour number.
inline constexpr std::array<Rgb, 16> kCgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI numbers its eight colours red-green-blue from bit 0 up, the PC blue-green-red: the two
// orders differ by swapping bits 0 and 2. The swap is its own inverse, so this maps ANSI colour
// 0-15 to the PC colour and a PC colour back to ANSI alike.
constexpr int SwapAnsiPcColour(int colour) {
  return (colour & 0b1010) | ((colour & 1) << 2) | ((colour >> 2) & 1);
}

// The PC colour nearest to an RGB colour.
int NearestPcColour(Rgb rgb);

// The PC colour of a colour of xterm's 256-colour palette: 0-15 by their ANSI meaning, the
// colour cube and the grey ramp by nearness.
int PcColourOfXterm(std::uint8_t index);

}  // namespace tambrix
