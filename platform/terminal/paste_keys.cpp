/*
 * Turns pasted UTF-8, arriving in arbitrary pieces, into PC keystrokes. Feed prepends the bytes
 * held from the last piece, decodes character by character, and passes each character to
 * Character. An unfinished sequence at the end goes back into held_. Character carries after_cr_
 * across calls, so a CR LF split between two pieces still gives one Enter.
 */
#include "platform/terminal/paste_keys.h"

#include <optional>
#include <utility>

#include "platform/display/cp437.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr Keystroke kEnterKey{'\r', scan::kEnter};
constexpr Keystroke kTabKey{'\t', scan::kTab};

}  // namespace

std::vector<Keystroke> PasteKeys::Feed(std::string_view text) {
  std::vector<Keystroke> out;
  const std::string bytes = std::exchange(held_, {}) + std::string(text);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const Utf8Char decoded = DecodeUtf8(rest, false);
    // A length of zero means the rest is the start of a sequence the next piece must finish.
    if (decoded.length == 0) {
      held_ = rest;
      break;
    }
    Character(decoded.ch, out);  // broken UTF-8 is U+FFFD, which no key types
    rest.remove_prefix(decoded.length);
  }
  return out;
}

void PasteKeys::Character(char32_t ch, std::vector<Keystroke>& out) {
  // after_cr_ is updated before the early return, so "\r\n\n" gives two Enters: the first LF is
  // swallowed, the second is not.
  const bool lf_of_crlf = ch == '\n' && after_cr_;
  after_cr_ = ch == '\r';
  if (lf_of_crlf) return;
  if (ch == '\r' || ch == '\n') {
    out.push_back(kEnterKey);
  } else if (ch == '\t') {
    out.push_back(kTabKey);
  } else if (const std::optional<std::uint8_t> code = UnicodeToCp437(ch)) {
    // Printable characters carry only their code page 437 code, with scan code 0.
    out.push_back({*code, 0});
  }
}

}  // namespace tambrix
