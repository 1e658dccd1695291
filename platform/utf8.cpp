/*
 * Reads, measures and writes UTF-8: DecodeUtf8 takes one sequence from the front of its input,
 * with Utf8SequenceLength judging the lead byte and ContinuationOk each byte after it, while
 * IncompleteUtf8Tail finds a sequence cut off at a buffer's end so that it can wait for more
 * bytes.
 */
#include "platform/utf8.h"

#include <utility>

namespace tambrix {
namespace {

// The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
bool ContinuationOk(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  // For example ED A0 would begin a surrogate and E0 9F an overlong form, so both fail here.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

}  // namespace

int Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The input must not be empty; returns the bytes taken and the character, or {0, 0} when more
// bytes are needed. A bad continuation byte is not taken: E2 28 yields {1, replacement}, and 28 is
// then read as '('.
Utf8Char DecodeUtf8(std::string_view in, bool final) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  const int length = Utf8SequenceLength(lead);
  if (length == 0) return {1, kUnicodeReplacement};
  if (length == 1) return {1, lead};
  // 0x7F >> length keeps the lead's payload bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t i = 1; i < static_cast<std::size_t>(length); ++i) {
    if (i >= in.size()) return final ? Utf8Char{i, kUnicodeReplacement} : Utf8Char{0, 0};
    const auto byte = static_cast<std::uint8_t>(in[i]);
    if (!ContinuationOk(lead, i, byte)) return {i, kUnicodeReplacement};
    ch = (ch << 6) | (byte & 0x3F);
  }
  return {static_cast<std::size_t>(length), ch};
}

std::size_t IncompleteUtf8Tail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<std::uint8_t>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    // With E2 82 at the end, back reaches E2 at 2, and its length 3 exceeds 2, so those 2 bytes
    // wait.
    return static_cast<std::size_t>(Utf8SequenceLength(byte)) > back ? back : 0;
  }
  return 0;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

bool SurelyOneColumn(char32_t ch) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x0020, 0x007E}, {0x00A0, 0x02FF}, {0x0370, 0x0482}, {0x2010, 0x2027},
      {0x2030, 0x205F}, {0x2070, 0x20CF}, {0x2100, 0x2319}, {0x2500, 0x25FC},
  };
  for (const auto& [first, last] : kRanges) {
    if (ch >= first && ch <= last) return true;
  }
  return false;
}

}  // namespace tambrix
