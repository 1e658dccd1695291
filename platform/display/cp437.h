#pragma once

#include <cstdint>
#include <optional>

namespace tambrix {

// Code page 437, the character set of the PC's display adapter. Every one of the 256 codes is a
// visible glyph on the PC (the control range shows smileys, card suits, arrows...), so every code
// has a printable Unicode form here and no cell is ever sent to a terminal as a control character.
// Code 0 shows as a blank and maps to U+0020; it is the one code that does not come back.
char32_t Cp437ToUnicode(std::uint8_t code);

namespace detail {
std::optional<std::uint8_t> NonAsciiToCp437(char32_t ch);
}  // namespace detail

// The code page 437 form of a Unicode character: its own code, or for a few characters that the
// code page lacks, the code that looks the same (typographic quotes and dashes, rounded box
// corners, look-alike Greek and math letters). Nothing for control characters (C0, DEL, C1) and
// for characters without a form; callers then use kReplacementGlyph where a cell must be shown.
// Printable ASCII, by far the most common case, stands for itself without a table look-up.
inline std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<std::uint8_t>(ch);
  return detail::NonAsciiToCp437(ch);
}

// The glyph shown for Unicode that code page 437 cannot show: FEh, the small square. It looks like
// the box terminals draw for a glyph their font lacks, it is plainly not text, and unlike '?' it
// cannot be mistaken for a real question mark in a URL, a glob or a prompt; unlike the shade
// blocks it does not merge into the box drawings and shadows around it.
inline constexpr std::uint8_t kReplacementGlyph = 0xFE;

}  // namespace tambrix
