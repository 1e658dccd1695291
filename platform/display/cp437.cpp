#include "platform/display/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tambrix {
namespace {

// The glyphs of the 256 codes as the PC's character generator draws them.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 00-1F: the control range, which the adapter shows as pictures.
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 20-7F: ASCII, and DEL as the house.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 80-FF: accented letters, currency, box drawing, blocks, Greek and math.
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

struct Alias {
  char32_t ch;
  std::uint8_t code;
};

// Characters the code page lacks but draws the same way. Shell prompts and tool output use the
// typographic ones often enough that a blank square would be a loss.
constexpr Alias kAliases[] = {
    {U'\u2018', '\''}, {U'\u2019', '\''}, {U'\u201B', '\''}, {U'\u2032', '\''}, {U'\u201C', '"'},
    {U'\u201D', '"'},  {U'\u201F', '"'},  {U'\u2033', '"'},  {U'\u2010', '-'},  {U'\u2011', '-'},
    {U'\u2012', '-'},  {U'\u2013', '-'},  {U'\u2212', '-'},  {U'\u2014', 0xC4}, {U'\u2015', 0xC4},
    {U'\u256D', 0xDA}, {U'\u256E', 0xBF}, {U'\u256F', 0xD9}, {U'\u2570', 0xC0}, {U'\u03B2', 0xE1},
    {U'\u03BC', 0xE6}, {U'\u2126', 0xEA}, {U'\u2211', 0xE4}, {U'\u2205', 0xED}, {U'\u03D5', 0xED},
    {U'\u2208', 0xEE}, {U'\u22C5', 0xFA},
};

// Every non-ASCII glyph and alias, sorted by character for a binary search.
constexpr std::size_t kReverseSize = 0x1F + 0x81 + std::size(kAliases);

constexpr std::array<Alias, kReverseSize> BuildReverse() {
  std::array<Alias, kReverseSize> table{};
  std::size_t n = 0;
  for (int code = 0x01; code <= 0xFF; ++code) {
    if (code >= 0x20 && code <= 0x7E) continue;
    table[n++] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
  }
  for (const Alias& alias : kAliases) table[n++] = alias;
  std::sort(table.begin(), table.end(), [](const Alias& a, const Alias& b) { return a.ch < b.ch; });
  return table;
}

constexpr std::array<Alias, kReverseSize> kReverse = BuildReverse();

constexpr bool NoDuplicates() {
  for (std::size_t i = 1; i < kReverse.size(); ++i) {
    if (kReverse[i - 1].ch == kReverse[i].ch) return false;
  }
  return true;
}
static_assert(NoDuplicates(), "a character maps to two codes");

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

std::optional<std::uint8_t> detail::NonAsciiToCp437(char32_t ch) {
  if (ch < 0xA0) return std::nullopt;  // C0, DEL and C1 controls
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ch,
                             [](const Alias& a, char32_t c) { return a.ch < c; });
  if (it == kReverse.end() || it->ch != ch) return std::nullopt;
  return it->code;
}

}  // namespace tambrix
