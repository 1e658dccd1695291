#include "platform/terminal/paste_keys.h"

#include <optional>
#include <utility>

#include "platform/display/cp437.h"

namespace tambrix {
namespace {

constexpr Keystroke kEnterKey{'\r', 0x1C};
constexpr Keystroke kTabKey{'\t', 0x0F};

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::vector<Keystroke> PasteKeys::Feed(std::string_view text) {
  std::vector<Keystroke> out;
  std::string bytes = std::exchange(held_, {});
  bytes += text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0) {
      ++i;  // not UTF-8: nothing to type
      continue;
    }
    if (i + length > bytes.size()) {
      held_ = bytes.substr(i);
      break;
    }
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      valid &= (next & 0xC0) == 0x80;
      ch = ch << 6 | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    Character(ch, out);
    i += length;
  }
  return out;
}

void PasteKeys::Character(char32_t ch, std::vector<Keystroke>& out) {
  const bool lf_of_crlf = ch == '\n' && after_cr_;
  after_cr_ = ch == '\r';
  if (lf_of_crlf) return;
  if (ch == '\r' || ch == '\n') {
    out.push_back(kEnterKey);
  } else if (ch == '\t') {
    out.push_back(kTabKey);
  } else if (const std::optional<std::uint8_t> code = UnicodeToCp437(ch)) {
    out.push_back({*code, 0});
  }
}

}  // namespace tambrix
