/*
 * Copies well-formed printable characters one UTF-8 character at a time, stopping once `most` are
 * kept.
 */
#include "platform/session/printable_text.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tambrix {

std::string PrintableText(std::string_view text, std::size_t most) {
  std::string printable;
  std::size_t chars = 0;
  while (!text.empty() && chars < most) {
    const Utf8Char decoded = DecodeUtf8(text, true);
    // U+FFFD decoded from bytes other than its own encoding marks broken UTF-8; dropped characters
    // don't count toward `most`.
    const bool malformed =
        decoded.ch == kUnicodeReplacement && text.substr(0, decoded.length) != kUtf8Replacement;
    text.remove_prefix(std::max<std::size_t>(decoded.length, 1));
    const char32_t ch = decoded.ch;
    if (malformed || ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) continue;
    AppendUtf8(printable, ch);
    ++chars;
  }
  return printable;
}

}  // namespace tambrix
