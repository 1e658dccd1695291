// The shell's output through the shell screen, and frames through the renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/headless_host.h"
#include "platform/pc.h"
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

// Argument 0: the typical output above; 1: a plain-text flood (a cat of a log); 2: the same
// flood with every byte parsed, for comparison. Pieces of 64 KB, as the session gathers them.
void BM_ShellScreenFeed(benchmark::State& state) {
  std::string output;
  if (state.range(0) == 0) {
    output = TypicalOutput();
  } else {
    for (int line = 0; output.size() < 10 * 1024 * 1024; ++line) {
      output += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\r\n";
    }
  }
  HeadlessHost host;
  Pc pc(host);
  ShellScreen screen(pc);
  screen.set_parse_everything(state.range(0) == 2);
  constexpr std::size_t kPiece = 64 * 1024;
  for (auto _ : state) {
    for (std::size_t at = 0; at < output.size(); at += kPiece) {
      screen.Feed(std::string_view(output).substr(at, kPiece));
    }
    benchmark::DoNotOptimize(pc.ActiveDisplay().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_ShellScreenFeed)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A screen with text in several colours on every row.
void FillScreen(Pc& pc) {
  auto cells = pc.ActiveDisplay();
  for (int i = 0; i < Pc::kScreenBytes; i += 2) {
    const int cell = i / 2;
    cells[i] = static_cast<std::uint8_t>("Tambrix quick-reference list, entry text \xB3\xC4"[cell % 44]);
    cells[i + 1] = static_cast<std::uint8_t>(cell % 80 < 40 ? 0x1E : 0x1F - (cell / 80) % 3);
  }
}

void BM_RendererFullFrame(benchmark::State& state) {
  HeadlessHost host;
  Pc pc(host);
  FillScreen(pc);
  Renderer renderer({.truecolor = state.range(0) != 0});
  std::string frame;
  for (auto _ : state) {
    renderer.Invalidate();
    frame.clear();
    renderer.Render(FrameOf(pc), frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RendererFullFrame)->Arg(0)->Arg(1);

void BM_RendererOneCellDiff(benchmark::State& state) {
  HeadlessHost host;
  Pc pc(host);
  FillScreen(pc);
  Renderer renderer({});
  std::string frame;
  renderer.Render(FrameOf(pc), frame);
  std::uint8_t& cell = pc.ActiveDisplay()[(12 * Pc::kColumns + 40) * 2];
  for (auto _ : state) {
    cell ^= 1;
    frame.clear();
    renderer.Render(FrameOf(pc), frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RendererOneCellDiff);

}  // namespace
}  // namespace tambrix
