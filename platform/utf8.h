#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

// UTF-8 as the terminal, the shell and pastes speak it. Bytes come in reads that may cut a
// character anywhere, so every reader needs the same three answers: what character starts here,
// whether the end of a read is a character still waiting for its rest, and how to write one.

inline constexpr char32_t kUnicodeReplacement = 0xFFFD;
inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

// The length of the sequence a lead byte announces; 0 for a byte that cannot lead one.
int Utf8SequenceLength(std::uint8_t lead);

struct Utf8Char {
  std::size_t length;  // bytes taken; 0 when the character is incomplete and more bytes may come
  char32_t ch;
};

// The character at the front of `in` (not empty). A malformed one (overlong, surrogate, past
// U+10FFFF, cut short by a byte that cannot continue it) is U+FFFD and takes the bytes up to
// where it went wrong. An incomplete one is U+FFFD when `final` says no more bytes will come.
Utf8Char DecodeUtf8(std::string_view in, bool final);

// Whether `decoded`, read from the front of `in`, stands for broken bytes rather than for a
// U+FFFD that was written (DecodeUtf8 gives U+FFFD for both).
inline bool Malformed(const Utf8Char& decoded, std::string_view in) {
  return decoded.ch == kUnicodeReplacement && in.substr(0, decoded.length) != kUtf8Replacement;
}

// How many bytes at the end of `text` begin a character that `text` does not finish.
std::size_t IncompleteUtf8Tail(std::string_view text);

// Characters that take exactly one column on every terminal alike, alone in their cell (where
// the renderer may let the terminal's cursor move on by itself): printable ASCII and the ranges text floods
// have (Latin, Greek and Cyrillic letters, punctuation, currency, letterlike and technical symbols, arrows,
// box drawing and blocks). No combining mark, nothing wide, no control.
bool SurelyOneColumn(char32_t ch);

// Appends the UTF-8 form of `ch`.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace tambrix
