// Arbitrary terminal input in arbitrary reads at arbitrary times: the decoder must not crash,
// must keep its held-back bytes bounded, and what it gives must be safe to map to keystrokes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/hot_key.h"
#include "platform/terminal/bios_keys.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/shift_state.h"

using namespace tambrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the erase character; then each read is a control byte (length in the
  // low 6 bits, a time step from the top 2) followed by that many bytes.
  KeyDecoder decoder(data[0] & 1 ? 0x08 : 0x7F, 50);
  ShiftState shift_state;
  std::uint8_t flags = 0;
  std::int64_t now = 0;
  const auto consume = [&](const std::vector<KeyEvent>& events) {
    for (const KeyEvent& e : events) {
      BiosKeystroke(e);
      flags = shift_state.Apply(e, flags);
      HotKeyDown(flags, 12, 115);
      if (e.kind == EventKind::kPaste && e.text.empty()) std::abort();
      constexpr int kLastMouseButton = 11;
      if (e.kind == EventKind::kMouse &&
          (e.mouse.column < 0 || e.mouse.row < 0 || e.mouse.button > kLastMouseButton)) {
        std::abort();
      }
    }
  };
  std::size_t pos = 1;
  while (pos < size) {
    const std::uint8_t control = data[pos++];
    const std::size_t length = std::min<std::size_t>(control & 0x3F, size - pos);
    static constexpr std::int64_t kSteps[] = {0, 1, 49, 1000};
    now += kSteps[control >> 6];
    consume(decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + pos), length), now));
    pos += length;
    if (decoder.HeldBytes() > KeyDecoder::kMaxSequence + 1) std::abort();
    if (const auto deadline = decoder.Deadline(); deadline && *deadline < now) std::abort();
  }
  if (const auto deadline = decoder.Deadline()) {
    consume(decoder.Expire(*deadline));
    if (decoder.HeldBytes() != 0) std::abort();
  }
  return 0;
}
