#include "platform/session/text_state.h"

#include <algorithm>

namespace tambrix {
namespace {

// One byte of text through libvterm's UTF-8 decoder: returns how many characters come out
// (U+FFFD for each broken one), and whether the byte completes a C1 control.
int DecodeUtf8Byte(TextState::Decoder& decoder, unsigned char byte, bool& c1_control) {
  c1_control = false;
  if (byte < 0x80) {
    const int broken = decoder.waiting > 0 ? 1 : 0;
    decoder.waiting = 0;
    return broken + 1;
  }
  if (byte < 0xC0) {
    if (decoder.waiting == 0) return 1;
    if (--decoder.waiting > 0) return 0;
    c1_control = decoder.c2_lead && byte < 0xA0;
    return 1;
  }
  const int broken = decoder.waiting > 0 ? 1 : 0;
  decoder.c2_lead = byte == 0xC2;
  if (byte < 0xE0) {
    decoder.waiting = 1;
  } else if (byte < 0xF0) {
    decoder.waiting = 2;
  } else if (byte < 0xF8) {
    decoder.waiting = 3;
  } else if (byte < 0xFC) {
    decoder.waiting = 4;
  } else if (byte < 0xFE) {
    decoder.waiting = 5;
  } else {
    return 1;  // never part of UTF-8; what the decoder waits for stays as it was
  }
  return broken;
}

}  // namespace

std::size_t TextState::Run(std::string_view bytes, std::vector<std::size_t>& c1_controls) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // A single shift lasts for one character.
  const bool single = single_shift_ != 0;
  const int set = single ? single_shift_ : data[0] < 0x80 ? gl_ : kHighDecoder;
  const std::size_t room = single ? 1 : bytes.size() + 1;
  std::size_t length = 0;
  std::size_t characters = 0;
  if (set != kHighDecoder && sets_[set] != Set::kUtf8) {
    // A 94-character set maps bytes to 0x20-0x7E only; one from GR maps with its top bit off.
    const unsigned char gr = data[0] & 0x80;
    while (length < bytes.size() && characters < room) {
      const unsigned char byte = data[length] ^ gr;
      if (byte < 0x20 || byte >= 0x7F) break;
      ++length;
      ++characters;
    }
  } else {
    Decoder& decoder = decoders_[set];
    bool c1_control = false;
    while (length < bytes.size() && characters < room && !IsControl(data[length])) {
      characters += DecodeUtf8Byte(decoder, data[length++], c1_control);
      if (c1_control) c1_controls.push_back(length - 1);
    }
  }
  if (single && characters > 0) single_shift_ = 0;
  // libvterm moves on by one byte when its decoder took none.
  return std::max<std::size_t>(length, 1);
}

void TextState::Control(unsigned char control) {
  if (control == 0x0E) gl_ = 1;  // SO
  if (control == 0x0F) gl_ = 0;  // SI
}

void TextState::Escape(int intermediates, unsigned char first_intermediate, unsigned char final) {
  if (intermediates == 0) {
    switch (final) {
      case 'H': tab_stops_changed_ = true; break;  // HTS
      case 'N': single_shift_ = 2; break;          // SS2
      case 'O': single_shift_ = 3; break;          // SS3
      case 'n': gl_ = 2; break;                    // LS2
      case 'o': gl_ = 3; break;                    // LS3
      case 'c': Reset(); break;                    // RIS
      default: break;
    }
    return;
  }
  // SCS: designate a character set to G0-G3; libvterm knows three.
  if (intermediates != 1 || first_intermediate < '(' || first_intermediate > '+') return;
  Set& designated = sets_[first_intermediate - '('];
  if (final == 'B') designated = Set::kAscii;
  if (final == '0' || final == 'A') designated = Set::kOther;
}

void TextState::SetModes(bool insert, bool newline, bool set) {
  if (insert) insert_ = set;
  if (newline) newline_ = set;
}

// A full reset puts back G0-G3 and their decoders, but not the decoder of stretches that begin
// at 0x80 or above.
void TextState::Reset() {
  sets_.fill(Set::kUtf8);
  std::fill(decoders_.begin(), decoders_.begin() + 4, Decoder{});
  gl_ = 0;
  single_shift_ = 0;
  insert_ = false;
  newline_ = false;
  tab_stops_changed_ = false;
}

bool TextState::Plain() const {
  return sets_[gl_] != Set::kOther && single_shift_ == 0 && decoders_[gl_].waiting == 0 &&
         decoders_[kHighDecoder].waiting == 0 && !insert_ && !newline_ && !tab_stops_changed_;
}

}  // namespace tambrix
