// Arbitrary shell output, cut into reads of varying size, through the shell screen and the
// renderer: nothing may crash, the cursor stays on the screen, and no control byte other than the
// escapes of the renderer's own sequences reaches the terminal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless/headless_host.h"
#include "platform/pc.h"
#include "platform/session/shell_key_encoder.h"
#include "platform/session/shell_screen.h"
#include "platform/terminal/renderer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckFrame(std::string& frame) {
  for (char byte : frame) {
    const auto b = static_cast<unsigned char>(byte);
    Check(b >= 0x20 || b == 0x1B);
  }
  frame.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tambrix;
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  HeadlessHost host;
  Pc pc(host);
  if (setup & 1) pc.SetVideoMode(7);
  ShellScreen screen(pc);
  Renderer renderer({.truecolor = (setup & 2) != 0, .synchronized_output = (setup & 4) != 0});
  std::string frame;

  std::uint32_t cut = setup;
  while (!bytes.empty()) {
    cut = cut * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(bytes.size(), (cut >> 16) % 64 + 1);
    screen.Feed(bytes.substr(0, piece));
    bytes.remove_prefix(piece);
    const Console& console = pc.console();
    Check(console.CursorRow() >= 1 && console.CursorRow() <= Pc::kRows);
    Check(console.CursorColumn() >= 1 && console.CursorColumn() <= Pc::kColumns);
    renderer.Render(FrameOf(pc), frame);
    CheckFrame(frame);
  }
  ShellKeyEncoder(screen).SendKey(VTERM_KEY_UP, VTERM_MOD_NONE);
  screen.TakeOutput();
  return 0;
}
