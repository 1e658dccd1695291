#pragma once

#include <array>
#include <cstdint>

namespace tambrix {

// The character sets a program may designate into G0-G3 (ESC ( ) * + and the set's final byte).
// Others are not taken, so the terminal, which is given only these, shows what the shadow screen
// holds.
enum class Charset : std::uint8_t {
  kAscii,        // B
  kDecGraphics,  // 0: DEC special graphics, the line drawing of curses programs
  kUk,           // A: '#' is the pound sign
};

// G0-G3, the one shifted into GL (SI, SO, LS2, LS3) and a single shift (SS2, SS3) waiting for
// the next character. A fresh terminal has ASCII in all four and G0 in GL.
struct Charsets {
  std::array<Charset, 4> designated{};
  std::uint8_t shifted = 0;       // 0-3: the set in GL
  std::uint8_t single_shift = 0;  // 2 or 3 for the next character only, else 0
  friend bool operator==(const Charsets&, const Charsets&) = default;

  // Whether every printable ASCII character stands for itself now.
  bool Plain() const { return single_shift == 0 && designated[shifted] == Charset::kAscii; }
};

// The character `ch` shows as through the sets, using up a single shift. Only printable ASCII is
// mapped; other characters stand for themselves.
char32_t MapCharacter(Charsets& charsets, char32_t ch);

// The final byte that designates `charset`.
char CharsetFinal(Charset charset);

}  // namespace tambrix
