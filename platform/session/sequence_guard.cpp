#include "platform/session/sequence_guard.h"

#include <cstring>

namespace tambrix {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kBel = 0x07;
// libvterm's 16 parameter slots take 15 separators.
constexpr int kMostSeparators = 15;

bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

}  // namespace

SequenceGuard::Result SequenceGuard::Scan(std::string_view bytes) {
  std::size_t at = 0;
  // A sequence being dropped ends where libvterm's parser would end it.
  auto end_of_sequence = [&](std::size_t end) -> Result {
    discarding_ = false;
    return {end, Found::kDiscard};
  };
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      // Text and controls: only an escape starts anything here.
      const void* esc = std::memchr(bytes.data() + at, kEsc, bytes.size() - at);
      if (esc == nullptr) return {bytes.size(), Found::kNothing};
      at = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
    }
    const auto c = static_cast<unsigned char>(bytes[at]);
    // Controls act the same in every state.
    if (c == kEsc) {
      // An escape ends a sequence being dropped, and is itself passed on.
      if (discarding_ && at > 0) return end_of_sequence(at);
      discarding_ = false;
      // libvterm keeps a string open across its ESC until it sees the byte after it.
      state_ =
          state_ == State::kString || state_ == State::kStringEscape ? State::kStringEscape : State::kEscape;
      hash_ = false;
      ++at;
      continue;
    }
    ++at;
    if (c == kCan || c == kSub) {
      state_ = State::kGround;
      if (discarding_) return end_of_sequence(at);
      continue;
    }
    if (state_ == State::kStringEscape && (c < 0x20 || c == 0x7F)) return {at, Found::kStrayControl};
    if (c == kBel && state_ == State::kString) {
      state_ = State::kGround;
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;

    switch (state_) {
      case State::kGround:
      case State::kString:  // ends at BEL, CAN, SUB or ESC
        break;
      case State::kStringEscape:
        if (c == '\\') {
          state_ = State::kGround;
          break;
        }
        // Any other byte ends the string and is read as the escape's next byte.
        state_ = State::kEscape;
        [[fallthrough]];
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsiLeader;
          leader_ = intermediate_ = false;
          separators_ = 0;
        } else if (c == ']' || c == 'P') {
          state_ = State::kString;
        } else if (IsIntermediate(c)) {
          hash_ = c == '#';
        } else if (c >= 0x80) {
          // libvterm's parser passes over these and stays in the escape
        } else {
          state_ = State::kGround;
          if (hash_ && c == '8') return {at, Found::kAlignment};
        }
        break;
      case State::kCsiLeader:
        if (c >= 0x3C && c <= 0x3F) {
          leader_ = true;
          break;
        }
        state_ = State::kCsiParameters;
        [[fallthrough]];
      case State::kCsiParameters:
        if (c >= '0' && c <= '9') break;
        if (c == ':' || c == ';') {
          if (++separators_ > kMostSeparators && !discarding_) {
            discarding_ = true;
            return {at, Found::kTooManyParameters};
          }
          break;
        }
        state_ = State::kCsiIntermediate;
        [[fallthrough]];
      case State::kCsiIntermediate:
        if (IsIntermediate(c)) {
          intermediate_ = true;
          break;
        }
        state_ = State::kGround;  // a final byte ends the sequence, anything else aborts it
        if (discarding_) return end_of_sequence(at);
        if (c == 'b' && !leader_ && !intermediate_) return {at, Found::kRepeat};
        break;
    }
  }
  return {bytes.size(), discarding_ ? Found::kDiscard : Found::kNothing};
}

}  // namespace tambrix
