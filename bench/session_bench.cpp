// The shell's output through the shell screen, and pictures through the renderer.
#include <benchmark/benchmark.h>

#include <string>

#include <algorithm>

#include "platform/session/shell_screen.h"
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

std::string PlainFlood() {
  std::string output;
  for (int line = 0; output.size() < 10 * 1024 * 1024; ++line) {
    output += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\r\n";
  }
  return output;
}

constexpr std::size_t kPiece = 64 * 1024;

// Argument 0: the typical output above; 1: a plain-text flood (a cat of a log); 2: the same
// flood with every byte parsed, for comparison. Argument 1: the screen's columns (80 x 25 or
// 200 x 60). Pieces of 64 KB, as the session gathers them.
void BM_ShellScreenFeed(benchmark::State& state) {
  const std::string output = state.range(0) == 0 ? TypicalOutput() : PlainFlood();
  const bool wide = state.range(1) != 0;
  ShellScreen screen(wide ? 60 : 25, wide ? 200 : 80);
  screen.set_parse_everything(state.range(0) == 2);
  for (auto _ : state) {
    for (std::size_t at = 0; at < output.size(); at += kPiece) {
      screen.Feed(std::string_view(output).substr(at, kPiece));
    }
    benchmark::DoNotOptimize(screen.grid().cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_ShellScreenFeed)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// A flood as the terminal gets it: each 64 KB piece fed, then a frame with everything that
// scrolled off written into the terminal's history. Argument: typical output or a plain flood.
void BM_FloodToTerminal(benchmark::State& state) {
  const std::string output = state.range(0) == 0 ? TypicalOutput() : PlainFlood();
  ShellScreen screen(60, 200);
  Renderer renderer({});
  renderer.SetTerminalSize(60, 200);
  Picture picture;
  std::uint64_t shown = 0;
  std::string frame;
  std::size_t sent = 0;
  for (auto _ : state) {
    sent = 0;
    for (std::size_t at = 0; at < output.size(); at += kPiece) {
      screen.Feed(std::string_view(output).substr(at, kPiece));
      PaintShellScreen(screen, shown, picture);
      frame.clear();
      renderer.Render(picture, frame);
      sent += frame.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
  state.counters["bytes out per byte in"] = static_cast<double>(sent) / static_cast<double>(output.size());
}
BENCHMARK(BM_FloodToTerminal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A renderer for 200 x 60 and the picture of a screen with coloured text on every row.
struct FilledPicture {
  FilledPicture() {
    const std::string output = TypicalOutput();
    screen.Feed(std::string_view(output).substr(output.size() - 20000));
    renderer.SetTerminalSize(60, 200);
    std::uint64_t shown = screen.scrollback().pushed();
    PaintShellScreen(screen, shown, picture);
    // A picture of its own, for the benchmarks to change.
    picture.grid = *picture.kept;
    picture.kept = nullptr;
  }
  ShellScreen screen{60, 200};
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
