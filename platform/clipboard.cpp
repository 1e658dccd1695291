/*
 * Wraps UTF-8 text in an OSC 52 clipboard-set sequence and hands it to the host to send to the
 * terminal, with the text encoded as base64 by a local encoder.
 */
#include "platform/clipboard.h"

#include <cstdint>

#include "platform/host.h"
#include "platform/pc.h"

namespace tambrix {
namespace {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 as RFC 4648 has it, with "=" padding.
std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0U);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // The n input bytes of a group fill n+1 digits and the rest of the four are '='. For
      // example, two bytes give three digits and one '='.
      out += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace

std::string ClipboardSequence(std::string_view utf8) { return "\x1b]52;c;" + Base64(utf8) + "\x1b\\"; }

void CopyToClipboard(Pc& pc, std::string_view utf8) { pc.host().SendToTerminal(pc, ClipboardSequence(utf8)); }

}  // namespace tambrix
