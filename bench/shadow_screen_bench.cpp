// The shell's output through the parser and the shadow screen to the bytes the terminal gets.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/session/shadow_screen.h"

namespace tambrix {
namespace {

constexpr std::size_t kFlood = 10 * 1024 * 1024;
constexpr std::size_t kPiece = 64 * 1024;  // as the session reads the PTY

// A cat of a log: lines of plain text.
std::string PlainFlood() {
  std::string output;
  for (int line = 0; output.size() < kFlood; ++line) {
    output += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\r\n";
  }
  return output;
}

// The same with a change of colour on every line, and the pen reset at its end.
std::string ColouredFlood() {
  std::string output;
  for (int line = 0; output.size() < kFlood; ++line) {
    output += "\x1b[38;5;" + std::to_string(line % 256) + "mline " + std::to_string(line) +
              ": the quick brown fox jumps over the lazy dog\x1b[0m\r\n";
  }
  return output;
}

// Argument 0: plain (0) or coloured (1); argument 1: 80 x 25 (0) or 200 x 60 (1).
void BM_ShadowScreenFlood(benchmark::State& state) {
  const std::string output = state.range(0) == 0 ? PlainFlood() : ColouredFlood();
  const bool wide = state.range(1) != 0;
  ShadowScreen screen(wide ? 60 : 25, wide ? 200 : 80);
  std::size_t sent = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < output.size(); at += kPiece) {
      screen.Feed(std::string_view(output).substr(at, kPiece));
      sent += screen.TakeForTerminal().size();
    }
  }
  benchmark::DoNotOptimize(sent);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_ShadowScreenFlood)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tambrix
