// Arbitrary shell output, cut into reads of varying size, through the shadow screen (at several
// sizes, resized on the way). Nothing may crash and the cursor stays on the screen. What the
// terminal is given is inert (no string sequence, no C1 control, no clipboard or palette
// request reaches it), and faithful: a second shadow screen fed only what the terminal was given
// shows the same cells and cursor, so the terminal draws what the pop-up captures and restores.
// The PC's picture over it renders with no control byte but the renderer's own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/session/shadow_screen.h"
#include "platform/terminal/renderer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// No string sequence but the OSCs the table passes sanitized, and no C1 control in either form.
void CheckInert(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0xC2 && at + 1 < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[at + 1]);
      Check(next < 0x80 || next > 0x9F);
    }
    if (byte != 0x1B || at + 1 == bytes.size()) continue;
    const char kind = bytes[at + 1];
    Check(kind != 'P' && kind != '_' && kind != '^' && kind != 'X');
    if (kind != ']') continue;
    const std::string_view osc = bytes.substr(at + 2);
    for (const std::string_view passed : {"0;", "1;", "2;", "7;", "8;", "133;"}) {
      if (osc.starts_with(passed)) return CheckInert(bytes.substr(at + 2 + passed.size()));
    }
    Check(false);
  }
}

void CheckFrame(std::string& frame) {
  for (char byte : frame) {
    const auto b = static_cast<unsigned char>(byte);
    Check(b >= 0x20 || b == 0x1B || b == '\n' || b == '\r');
  }
  frame.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tambrix;
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Sizes smaller and larger than the PC's; a resize now and then.
  static constexpr int kSizes[][2] = {{25, 80}, {40, 120}, {8, 20}, {60, 200}};
  ShadowScreen screen(kSizes[setup & 3][0], kSizes[setup & 3][1]);
  ShadowScreen terminal(screen.rows(), screen.columns());
  Renderer renderer({.synchronized_output = (setup & 4) != 0});
  renderer.SetTerminalSize(screen.rows(), screen.columns());
  Picture picture;
  std::string frame;

  std::uint32_t cut = setup;
  while (!bytes.empty()) {
    cut = cut * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(bytes.size(), (cut >> 16) % 64 + 1);
    screen.Feed(bytes.substr(0, piece));
    bytes.remove_prefix(piece);
    const std::string passed = screen.TakeForTerminal();
    CheckInert(passed);
    terminal.Feed(passed);
    if ((cut >> 8) % 97 == 0) {
      const int* next = kSizes[(cut >> 4) & 3];
      screen.Resize(next[0], next[1]);
      terminal.Resize(next[0], next[1]);
      renderer.SetTerminalSize(next[0], next[1]);
    }
    Check(screen.cursor().row >= 0 && screen.cursor().row < screen.rows());
    Check(screen.cursor().col >= 0 && screen.cursor().col < screen.columns());
  }
  for (int row = 0; row < screen.rows(); ++row) {
    Check(std::ranges::equal(terminal.grid().Row(row), screen.grid().Row(row)));
  }
  Check(terminal.cursor() == screen.cursor());
  renderer.Assume(screen.grid());
  picture.grid = screen.grid();
  picture.grid.At(0, 0).chars[0] = U'\x1b';
  renderer.Render(picture, frame);
  CheckFrame(frame);
  return 0;
}
