// Pictures through the renderer: a whole frame (after a resize) and the change of one cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/session/shadow_screen.h"
#include "platform/terminal/renderer.h"

namespace tambrix {
namespace {

// About 10 MB of what a busy shell prints: listings with colours, build logs, plain text.
std::string TypicalOutput() {
  std::string text;
  for (int line = 0; text.size() < 10 * 1024 * 1024; ++line) {
    switch (line % 4) {
      case 0:
        text += "drwxr-xr-x  2 user user  4096 Jan  1 12:00 \x1b[01;34mdirectory" + std::to_string(line) +
                "\x1b[0m\r\n";
        break;
      case 1:
        text += "-rw-r--r--  1 user user 18231 Jan  1 12:00 source_file_" + std::to_string(line) + ".cpp\r\n";
        break;
      case 2:
        text +=
            "[\x1b[32m  OK  \x1b[0m] Compiling platform/session/shell_screen.cpp with "
            "-O2 -Wall -Wextra\r\n";
        break;
      default: text += "The quick brown fox jumps over the lazy dog, again and again and again.\r\n"; break;
    }
  }
  return text;
}

// A renderer for 200 x 60 and the picture of a screen with coloured text on every row.
struct FilledPicture {
  FilledPicture() {
    const std::string output = TypicalOutput();
    screen.Feed(std::string_view(output).substr(output.size() - 20000));
    renderer.SetTerminalSize(60, 200);
    // A picture of its own, for the benchmarks to change.
    picture.grid = screen.grid();
  }
  ShadowScreen screen{60, 200};
  Renderer renderer{{}};
  Picture picture;
};

void BM_RendererFullFrame(benchmark::State& state) {
  FilledPicture filled;
  Renderer& renderer = filled.renderer;
  const Picture& picture = filled.picture;
  std::string frame;
  for (auto _ : state) {
    renderer.Invalidate();
    frame.clear();
    renderer.Render(picture, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RendererFullFrame);

void BM_RendererOneCellDiff(benchmark::State& state) {
  FilledPicture filled;
  Renderer& renderer = filled.renderer;
  Picture& picture = filled.picture;
  std::string frame;
  renderer.Render(picture, frame);
  Cell& cell = picture.grid.At(30, 100);
  for (auto _ : state) {
    cell.chars[0] ^= 1;
    frame.clear();
    renderer.Render(picture, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RendererOneCellDiff);

}  // namespace
}  // namespace tambrix
