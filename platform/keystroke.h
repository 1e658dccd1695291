#pragma once

#include <cstdint>

namespace tambrix {

// One entry of the BIOS keyboard buffer: character code and scan code. Extended keys have
// character 0 (or E0h for the grey keys of an enhanced keyboard).
struct Keystroke {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  // Not the BIOS's: the character the shell gets for a keystroke of typed-back text where its
  // code page 437 code (ch) alone would not say it: a character the code page lacks, or for a
  // control character the picture its code shows, never the control itself; 0 when ch says it
  // all. Programs on the PC read ch.
  char32_t text = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// Bits of the BIOS shift-flag byte at 0000:0417.
namespace shift {
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;
inline constexpr std::uint8_t kScrollLock = 0x10;
inline constexpr std::uint8_t kNumLock = 0x20;
inline constexpr std::uint8_t kCapsLock = 0x40;
inline constexpr std::uint8_t kInsert = 0x80;
}  // namespace shift

}  // namespace tambrix
