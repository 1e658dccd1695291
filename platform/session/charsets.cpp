/*
 * Maps printable ASCII through whichever of G0-G3 is in effect, giving DEC line drawing or the UK
 * pound sign, and gives the final byte that designates a set.
 */
#include "platform/session/charsets.h"

namespace tambrix {
namespace {

// DEC special graphics for 0x5F-0x7E, as Unicode draws them; 0x5F is a blank.
constexpr char32_t kDecGraphics[] = {
    0x0020, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

}  // namespace

char32_t MapCharacter(Charsets& charsets, char32_t ch) {
  // A waiting single shift overrides GL for this character only, and it is cleared before the
  // range check, so a control or non-ASCII character also uses it up.
  const std::uint8_t set = charsets.single_shift != 0 ? charsets.single_shift : charsets.shifted;
  charsets.single_shift = 0;
  if (ch < 0x20 || ch > 0x7E) return ch;
  switch (charsets.designated[set]) {
    // Only 0x5F-0x7E change: 'q' (0x71) takes entry 0x71 - 0x5F = 18, U+2500.
    case Charset::kDecGraphics: return ch >= 0x5F ? kDecGraphics[ch - 0x5F] : ch;
    case Charset::kUk: return ch == '#' ? U'\u00A3' : ch;
    default: return ch;
  }
}

char CharsetFinal(Charset charset) {
  switch (charset) {
    case Charset::kDecGraphics: return '0';
    case Charset::kUk: return 'A';
    default: return 'B';
  }
}

}  // namespace tambrix
