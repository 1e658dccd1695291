// Arbitrary shell output, cut into reads of varying size, through the shell screen (at several
// sizes, resized on the way) and the renderer: nothing may crash, the cursor stays on the screen,
// and no control byte other than the escapes of the renderer's own sequences, the carriage
// returns of its moves and the line feeds that scroll lines into the terminal's history reaches
// the terminal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/session/shell_screen.h"
#include "platform/terminal/renderer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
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
  ShellScreen screen(kSizes[setup & 3][0], kSizes[setup & 3][1]);
  Renderer renderer({.synchronized_output = (setup & 4) != 0});
  renderer.SetTerminalSize(screen.rows(), screen.columns());
  Picture picture;
  std::uint64_t shown = 0;
  std::string frame;

  std::uint32_t cut = setup;
  while (!bytes.empty()) {
    cut = cut * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(bytes.size(), (cut >> 16) % 64 + 1);
    screen.Feed(bytes.substr(0, piece));
    bytes.remove_prefix(piece);
    if ((cut >> 8) % 97 == 0) {
      const int* next = kSizes[(cut >> 4) & 3];
      screen.Resize(next[0], next[1]);
      renderer.SetTerminalSize(next[0], next[1]);
    }
    Check(screen.cursor().row >= 0 && screen.cursor().row < screen.rows());
    Check(screen.cursor().col >= 0 && screen.cursor().col < screen.columns());
    PaintShellScreen(screen, shown, picture);
    renderer.Render(picture, frame);
    CheckFrame(frame);
  }
  return 0;
}
