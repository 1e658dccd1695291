#include "platform/session/sequence_guard.h"

namespace tambrix {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kBel = 0x07;
// libvterm's 16 parameter slots take 15 separators.
constexpr int kMostSeparators = 15;
// libvterm's mark of a CSI parameter not given, and the bits of a parameter's value.
constexpr std::uint64_t kMissing = 0x7FFFFFFF;
constexpr std::uint64_t kValueBits = 0x7FFFFFFF;

bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

}  // namespace

SequenceGuard::Result SequenceGuard::Scan(std::string_view bytes) {
  std::size_t at = 0;
  c1_controls_.clear();
  // A sequence being dropped ends where libvterm's parser would end it.
  auto end_of_sequence = [&](std::size_t end) -> Result {
    discarding_ = false;
    return {end, Found::kDiscard};
  };
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      at = ScanText(bytes, at);
      if (at == bytes.size()) break;
    }
    const auto c = static_cast<unsigned char>(bytes[at]);
    ++at;

    // A DCS string is dropped up to its end, whatever it holds.
    if (state_ == State::kDeviceControl || state_ == State::kDeviceControlEscape) {
      const bool after_escape = state_ == State::kDeviceControlEscape;
      if (c == kCan || c == kSub) {
        state_ = State::kGround;
        return {at, Found::kDiscard};
      }
      if (c == kEsc) {
        if (!after_escape) {
          state_ = State::kDeviceControlEscape;
          continue;
        }
        // A second ESC ends the string and begins a sequence of its own: libvterm gets it next.
        state_ = State::kGround;
        return {at - 1, Found::kDiscard};
      }
      if ((after_escape && c == '\\') || (!after_escape && c == kBel)) {
        state_ = State::kGround;
        return {at, Found::kDeviceControlEnd};
      }
      if (IsControl(c)) continue;
      if (after_escape) {
        // The ESC ends the string and begins a sequence with this byte.
        state_ = State::kEscape;
        intermediates_ = 0;
        return {at - 1, Found::kEscapeAfterDeviceControl};
      }
      KeepDeviceControlByte(c);
      continue;
    }

    // Controls act the same in every other state.
    if (c == kEsc) {
      // An escape ends a sequence being dropped, and is itself passed on.
      if (discarding_ && at > 1) return end_of_sequence(at - 1);
      discarding_ = false;
      // libvterm keeps a string open across its ESC until it sees the byte after it; a second ESC
      // ends the string and starts an escape of its own.
      state_ = state_ == State::kString ? State::kStringEscape : State::kEscape;
      intermediates_ = 0;
      continue;
    }
    if (c == kCan || c == kSub) {
      state_ = State::kGround;
      if (discarding_) return end_of_sequence(at);
      continue;
    }
    if (state_ == State::kStringEscape && IsControl(c)) return {at, Found::kStrayControl};
    if (c == kBel && state_ == State::kString) {
      state_ = State::kGround;
      continue;
    }
    if (IsControl(c)) {
      text_.Control(c);
      continue;
    }

    switch (state_) {
      case State::kGround:
      case State::kDeviceControl:
      case State::kDeviceControlEscape:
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
          leader_ = intermediate_ = insert_parameter_ = newline_parameter_ = false;
          separators_ = 0;
          parameter_ = kMissing;
        } else if (c == ']') {
          state_ = State::kString;
        } else if (c == 'P') {
          state_ = State::kDeviceControl;
          device_control_size_ = 0;
          return {at, Found::kDeviceControlStart};
        } else if (IsIntermediate(c)) {
          if (intermediates_++ == 0) first_intermediate_ = c;
        } else if (c >= 0x80) {
          // libvterm's parser passes over these and stays in the escape
        } else {
          state_ = State::kGround;
          text_.Escape(intermediates_, first_intermediate_, c);
          if (intermediates_ == 1 && first_intermediate_ == '#' && c == '8') return {at, Found::kAlignment};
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
        if (c >= '0' && c <= '9') {
          if (parameter_ == kMissing) parameter_ = 0;
          parameter_ = parameter_ * 10 + (c - '0');
          break;
        }
        if (c == ':' || c == ';') {
          EndParameter();
          if (++separators_ > kMostSeparators && !discarding_) {
            discarding_ = true;
            return {at, Found::kTooManyParameters};
          }
          break;
        }
        EndParameter();
        state_ = State::kCsiIntermediate;
        [[fallthrough]];
      case State::kCsiIntermediate:
        if (IsIntermediate(c)) {
          intermediate_ = true;
          break;
        }
        state_ = State::kGround;  // a final byte ends the sequence, anything else aborts it
        if (discarding_) return end_of_sequence(at);
        if (c < 0x40 || c > 0x7E) break;
        FinishCsi(c);
        if (c == 'b' && !leader_ && !intermediate_) return {at, Found::kRepeat};
        break;
    }
  }
  return {bytes.size(),
          discarding_ || state_ == State::kDeviceControl || state_ == State::kDeviceControlEscape
              ? Found::kDiscard
              : Found::kNothing};
}

// Text and controls up to the next ESC, through libvterm's text handling.
std::size_t SequenceGuard::ScanText(std::string_view bytes, std::size_t at) {
  while (at < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == kEsc) break;
    if (IsControl(c)) {
      text_.Control(c);
      ++at;
      continue;
    }
    const std::size_t first = c1_controls_.size();
    const std::size_t length = text_.Run(bytes.substr(at), c1_controls_);
    for (std::size_t i = first; i < c1_controls_.size(); ++i) c1_controls_[i] += at;
    at += length;
  }
  return at;
}

void SequenceGuard::EndParameter() {
  const std::uint64_t value = parameter_ & kValueBits;
  if (value == 4) insert_parameter_ = true;
  if (value == 20) newline_parameter_ = true;
  parameter_ = kMissing;
}

// The CSI sequences that change how libvterm draws text: SM and RM (IRM, LNM), TBC.
void SequenceGuard::FinishCsi(unsigned char final) {
  if (leader_ || intermediate_) return;
  if (final == 'h' || final == 'l') text_.SetModes(insert_parameter_, newline_parameter_, final == 'h');
  if (final == 'g') text_.ChangeTabStops();
}

void SequenceGuard::KeepDeviceControlByte(unsigned char byte) {
  if (device_control_size_ < device_control_.size())
    device_control_[device_control_size_++] = static_cast<char>(byte);
}

}  // namespace tambrix
