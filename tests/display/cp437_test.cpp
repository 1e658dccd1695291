/*
 * Tests the two-way mapping between code page 437 bytes and Unicode. Cp437ToUnicode is checked
 * over all 256 codes, with UnicodeToCp437 taking each one back. Further tests cover fixed glyphs,
 * characters that have no code, and look-alikes that take the code that draws them.
 */
#include "platform/display/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tambrix {
namespace {

// Counts C0 controls (below 0x20) and DEL through the C1 range (0x7F to 0x9F) as controls.
bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

TEST(Cp437, EveryCodeIsAVisibleGlyphThatComesBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(IsControl(ch)) << "code " << code;
    // Each glyph lies below 0x10000, in the Basic Multilingual Plane.
    EXPECT_LT(ch, 0x10000u) << "code " << code;
    if (code == 0) continue;  // shows as a blank, comes back as a space
    // If the insert fails, two codes share a glyph, and the reverse mapping could not tell them
    // apart.
    EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats a glyph";
    EXPECT_EQ(UnicodeToCp437(ch), code) << "code " << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t ch;
  };
  for (const Case& c : {Case{0x01, U'☺'}, Case{0x0A, U'◙'}, Case{0x1B, U'←'}, Case{0x41, U'A'},
                        Case{0x7F, U'⌂'}, Case{0x80, U'Ç'}, Case{0xB3, U'│'}, Case{0xC9, U'╔'},
                        Case{0xDB, U'█'}, Case{0xE1, U'ß'}, Case{0xFE, U'■'}, Case{0xFF, U'\u00A0'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.ch) << int(c.code);
  }
}

TEST(Cp437, ControlsAndForeignCharactersHaveNoCode) {
  for (char32_t ch : {U'\0', U'\t', U'\n', U'\x1B', U'\x7F', U'\x80', U'\x9B', U'€', U'中', U'😀', U'\uFFFD',
                      char32_t{0x110000}}) {
    EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << std::hex << unsigned(ch);
  }
}

// For example, U+2019 gives the apostrophe 0x27, and the rounded corner ╭ takes 0xDA, the square
// corner's code. β takes 0xE1, the code KnownGlyphs maps to ß.
TEST(Cp437, LookAlikesTakeTheCodeThatDrawsThem) {
  EXPECT_EQ(UnicodeToCp437(U'\u2019'), '\'');
  EXPECT_EQ(UnicodeToCp437(U'\u201C'), '"');
  EXPECT_EQ(UnicodeToCp437(U'\u2013'), '-');
  EXPECT_EQ(UnicodeToCp437(U'╭'), 0xDA);
  EXPECT_EQ(UnicodeToCp437(U'╯'), 0xD9);
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
}

}  // namespace
}  // namespace tambrix
