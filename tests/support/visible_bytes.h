#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// Bytes of a terminal's stream as a failure message can show them: ESC and the C0 controls
// spelled out, every other byte as it is.
inline std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) {
    if (byte == '\x1b') {
      shown += "ESC ";
    } else if (static_cast<unsigned char>(byte) < 0x20) {
      shown += "^" + std::string(1, static_cast<char>(byte + 0x40)) + " ";
    } else {
      shown += byte;
    }
  }
  return shown;
}

}  // namespace tambrix
