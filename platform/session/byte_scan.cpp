#include "platform/session/byte_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tambrix {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The bytes of `word` (in memory order) that are not printable ASCII, as their high bits: a byte
// below 0x20 borrows into its high bit, one of 0x7F or more has it set after adding 1.
std::uint64_t NotPrintable(std::uint64_t word) {
  return (((word - kOnes * 0x20) & ~word) | (word + kOnes) | word) & kHighBits;
}

}  // namespace

std::size_t SkipPrintableAscii(std::string_view bytes, std::size_t at) {
  const char* data = bytes.data();
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; at + 16 <= bytes.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    // As signed bytes, everything from 0x80 up is below the space too.
    const __m128i stop = _mm_or_si128(_mm_cmplt_epi8(block, space), _mm_cmpeq_epi8(block, del));
    const int mask = _mm_movemask_epi8(stop);
    if (mask != 0) return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    const std::uint64_t stop = NotPrintable(word);
    if (stop != 0) return at + std::countr_zero(stop) / 8;
  }
  while (at < bytes.size() && data[at] >= 0x20 && data[at] < 0x7F) ++at;
  return at;
}

std::size_t SkipAscii(std::string_view bytes, std::size_t at) {
  const char* data = bytes.data();
#if defined(__SSE2__)
  for (; at + 16 <= bytes.size(); at += 16) {
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
    if (mask != 0) return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    if ((word & kHighBits) != 0) return at + std::countr_zero(word & kHighBits) / 8;
  }
  while (at < bytes.size() && static_cast<unsigned char>(data[at]) < 0x80) ++at;
  return at;
}

}  // namespace tambrix
