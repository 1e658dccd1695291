// Whole-process figures of the built tambrix in a terminal of our own (the end-to-end tests'
// driver): throughput of a 50 MB cat, plain and coloured, at 80 x 25 and 200 x 60, against tmux,
// util-linux script and the same shell straight on a PTY, the time from the start to the shell's first
// prompt against the bare shell, key-to-echo latency against tmux, pop-up latency over a list of
// 1,000 entries, 32 sessions on one drive, and what a sleeping session costs, with and without a
// full scrollback of coloured lines at 200 x 60. Run build/bench/whole_session_bench.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/temp_folder.h"
#include "harness/terminal_driver.h"

namespace tambrix::e2e {
namespace {

namespace fs = std::filesystem;

// This program lives in <build>/bench; tambrix in <build>.
fs::path BuildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Folders, drive C:, and a shell that reads no start-up files, removed afterwards.
class Sandbox {
 public:
  Sandbox() {
    for (const char* folder : {"home", "run", "c"}) fs::create_directory(root_ / folder);
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    WriteBytes(root_ / "shell", "#!/bin/sh\nexec /bin/bash --norc --noprofile \"$@\"\n");
    fs::permissions(root_ / "shell", fs::perms::owner_all, fs::perm_options::replace);
    WriteBytes(root_ / "tmux.conf", "set -g status off\n");
  }
  ~Sandbox() {
    if (fs::exists(root_ / "tmux.sock")) {
      const std::string kill = "tmux -S " + (root_ / "tmux.sock").native() + " kill-server 2>/dev/null";
      if (std::system(kill.c_str()) != 0) {
        // the server had ended with its last session
      }
    }
  }
  fs::path operator/(const std::string& name) const { return root_ / name; }

  std::unique_ptr<TerminalDriver> Start(std::vector<std::string> command, int rows = 25, int columns = 80,
                                        bool answers = true) const {
    return std::make_unique<TerminalDriver>(DriverOptions{
        .command = std::move(command),
        .environment = {{"HOME", (root_ / "home").native()},
                        {"XDG_RUNTIME_DIR", (root_ / "run").native()},
                        {"TAMBRIX_DRIVE_C", (root_ / "c").native()},
                        {"TAMBRIX_SOCKET", ""},
                        {"SHELL", (root_ / "shell").native()},
                        {"PS1", "$ "},
                        {"INPUTRC", "/dev/null"},
                        {"HISTFILE", "/dev/null"}},
        .rows = rows,
        .columns = columns,
        .answers = answers,
    });
  }
  std::unique_ptr<TerminalDriver> StartTambrix(int rows = 25, int columns = 80, bool answers = true) const {
    return Start({(BuildDir() / "tambrix").native()}, rows, columns, answers);
  }
  std::unique_ptr<TerminalDriver> StartShell(int rows = 25, int columns = 80) const {
    return Start({(root_ / "shell").native()}, rows, columns);
  }
  // util-linux script: every byte through a second PTY and nothing else, the floor of any program
  // that stands between a shell and its terminal and leaves every line to the terminal's history.
  std::unique_ptr<TerminalDriver> StartScript(int rows = 25, int columns = 80) const {
    // script runs the command with `$SHELL -c`, whose bash leaves PS1 out of the environment.
    return Start({"script", "-q", "-c", "PS1='$ ' exec " + (root_ / "shell").native(), "/dev/null"}, rows,
                 columns);
  }
  std::unique_ptr<TerminalDriver> StartTmux(int rows = 25, int columns = 80) const {
    return Start({"tmux", "-S", (root_ / "tmux.sock").native(), "-f", (root_ / "tmux.conf").native(),
                  "new-session", "PS1='$ ' exec " + (root_ / "shell").native()},
                 rows, columns);
  }

 private:
  testing_support::TempFolder root_{"tambrix-bench"};
};

bool WaitForPrompt(TerminalDriver& driver) {
  return driver.WaitFor([&] {
    for (int row = 1; row <= driver.rows(); ++row) {
      if (driver.Row(row) == "$") return true;
    }
    return false;
  });
}

// Runs `command` at the prompt and waits for the file `done`, which only its end makes; seconds
// taken. The output is read as fast as it comes and thrown away, so the figure is the program's.
double TimeCommand(TerminalDriver& driver, const std::string& command, const fs::path& done) {
  driver.Settle();
  const auto start = Clock::now();
  driver.Send(command + "; : >" + done.native() + "\r");
  while (!fs::exists(done)) {
    if (Clock::now() - start > std::chrono::minutes(10)) return -1;
    driver.Discard(5);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  fs::remove(done);
  return seconds;
}

// Lines of text; coloured, each line changes colour as `ls --color` or a compiler's messages do.
std::string Lines(std::size_t bytes, bool coloured) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    const std::string words = "line " + std::to_string(line) +
                              ": the quick brown fox jumps over the lazy dog " +
                              std::string(static_cast<std::size_t>(line % 23), '.');
    if (coloured) {
      text += "\x1b[0" + std::string(line % 2 ? ";1" : "") + ";3" + std::to_string(1 + line % 7) + "m" +
              words + "\x1b[0m\n";
    } else {
      text += words + "\n";
    }
  }
  return text;
}

struct ProcessUse {
  long switches = 0;  // voluntary and involuntary context switches: the wake-ups
  long cpu_ticks = 0;
  long rss_kb = 0;
};

ProcessUse UseOf(pid_t pid) {
  ProcessUse use;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    long value = 0;
    fields >> name >> value;
    if (name == "voluntary_ctxt_switches:" || name == "nonvoluntary_ctxt_switches:") use.switches += value;
    if (name == "VmRSS:") use.rss_kb = value;
  }
  const std::string all = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream after_name(all.substr(all.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15; ++i) {
    after_name >> field;
    if (i == 14 || i == 15) use.cpu_ticks += std::stol(field);  // utime, stime
  }
  return use;
}

// Each runner gets the same cat three times; the quickest round of each is its figure, since the
// machine's load only ever makes a round slower. The goal: tambrix at most 1.1 times script (and
// so below tmux). Arguments: plain or coloured lines; 80 x 25 or 200 x 60.
void BM_Cat50Megabytes(benchmark::State& state) {
  Sandbox sandbox;
  const fs::path text = sandbox / "big.txt";
  WriteBytes(text, Lines(50u << 20, state.range(0) != 0));
  const int rows = state.range(1) != 0 ? 60 : 25;
  const int columns = state.range(1) != 0 ? 200 : 80;
  const std::string command = "cat " + text.native();
  const fs::path done = sandbox / "done";
  struct Runner {
    const char* name;
    std::function<std::unique_ptr<TerminalDriver>()> start;
    double best = 0;
  };
  std::vector<Runner> runners = {
      {"tambrix", [&] { return sandbox.StartTambrix(rows, columns); }},
      {"tmux", [&] { return sandbox.StartTmux(rows, columns); }},
      {"bare", [&] { return sandbox.StartShell(rows, columns); }},
      {"script", [&] { return sandbox.StartScript(rows, columns); }},
  };
  constexpr int kRounds = 3;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (Runner& runner : runners) {
        auto driver = runner.start();
        if (!WaitForPrompt(*driver))
          return state.SkipWithError((std::string(runner.name) + " gave no prompt").c_str());
        const long ticks_before = UseOf(driver->pid()).cpu_ticks;
        const double seconds = TimeCommand(*driver, command, done);
        if (seconds < 0) return state.SkipWithError("the cat did not end");
        if (&runner == &runners[0]) {
          // What tambrix itself spent: steadier than the time on a loaded machine.
          state.counters["tambrix_cpu_s_round" + std::to_string(round + 1)] =
              static_cast<double>(UseOf(driver->pid()).cpu_ticks - ticks_before) /
              static_cast<double>(sysconf(_SC_CLK_TCK));
        }
        runner.best = round == 0 ? seconds : std::min(runner.best, seconds);
        state.counters[std::string(runner.name) + "_s_round" + std::to_string(round + 1)] = seconds;
      }
    }
    const double tambrix = runners[0].best;
    state.SetIterationTime(tambrix);
    for (const Runner& runner : runners) state.counters[std::string(runner.name) + "_s"] = runner.best;
    state.counters["tambrix_over_bare"] = tambrix / runners[2].best;
    state.counters["tambrix_over_tmux"] = tambrix / runners[1].best;
    state.counters["tambrix_over_script"] = tambrix / runners[3].best;
  }
}
BENCHMARK(BM_Cat50Megabytes)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"coloured", "200x60"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// From the start to the shell's first prompt on the screen, as the median of many starts: the
// bare shell on a PTY, and tambrix in a terminal that answers its questions at once (libvterm
// answers as xterm does) and in one that answers nothing, where only the end of its wait for the
// answers lets it go on.
void BM_StartToFirstPrompt(benchmark::State& state) {
  Sandbox sandbox;
  struct Runner {
    const char* name;
    std::function<std::unique_ptr<TerminalDriver>()> start;
    std::vector<double> ms;
  };
  std::vector<Runner> runners = {
      {"bare", [&] { return sandbox.StartShell(); }, {}},
      {"tambrix_answering", [&] { return sandbox.StartTambrix(); }, {}},
      {"tambrix_silent", [&] { return sandbox.StartTambrix(25, 80, false); }, {}},
  };
  constexpr int kStarts = 21;
  for (auto _ : state) {
    for (int start = 0; start < kStarts; ++start) {
      for (Runner& runner : runners) {
        const auto began = Clock::now();
        auto driver = runner.start();
        if (!WaitForPrompt(*driver))
          return state.SkipWithError((std::string(runner.name) + " gave no prompt").c_str());
        runner.ms.push_back(std::chrono::duration<double, std::milli>(driver->last_output() - began).count());
      }
    }
    for (const Runner& runner : runners)
      state.counters[std::string(runner.name) + "_median_ms"] = Median(runner.ms);
    const double bare = Median(runners[0].ms);
    state.counters["answering_over_bare_ms"] = Median(runners[1].ms) - bare;
    state.counters["silent_over_bare_ms"] = Median(runners[2].ms) - bare;
    state.SetIterationTime(Median(runners[1].ms) / 1000);
  }
}
BENCHMARK(BM_StartToFirstPrompt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// From a key sent at the prompt to its echo on the screen, as the median of many keys.
// Keys typed after `quiet_ms` without output: 20 ms, or 5, less than a frame, as when typing
// fast or right after other output.
double MedianEchoMs(TerminalDriver& driver, int quiet_ms) {
  std::vector<double> samples;
  for (int key = 0; key < 100; ++key) {
    driver.Settle(quiet_ms);
    const char typed = static_cast<char>('a' + key % 26);
    const auto start = Clock::now();
    driver.Send(std::string(1, typed));
    const bool echoed = driver.WaitFor([&] {
      for (int row = 1; row <= 25; ++row) {
        if (driver.Row(row) == std::string("$ ") + typed) return true;
      }
      return false;
    });
    if (!echoed) return -1;
    samples.push_back(std::chrono::duration<double, std::milli>(driver.last_output() - start).count());
    driver.Send("\x7f");
    driver.WaitFor([&] {
      for (int row = 1; row <= 25; ++row) {
        if (driver.Row(row) == "$") return true;
      }
      return false;
    });
  }
  return Median(std::move(samples));
}

void BM_KeyToEcho(benchmark::State& state) {
  Sandbox sandbox;
  for (auto _ : state) {
    auto tambrix = sandbox.StartTambrix();
    if (!WaitForPrompt(*tambrix)) return state.SkipWithError("tambrix gave no prompt");
    const double tambrix_ms = MedianEchoMs(*tambrix, 20);
    const double tambrix_fast_ms = MedianEchoMs(*tambrix, 5);
    tambrix.reset();
    auto tmux = sandbox.StartTmux();
    if (!WaitForPrompt(*tmux)) return state.SkipWithError("tmux gave no prompt");
    const double tmux_ms = MedianEchoMs(*tmux, 20);
    const double tmux_fast_ms = MedianEchoMs(*tmux, 5);
    if (tambrix_ms < 0 || tmux_ms < 0 || tambrix_fast_ms < 0 || tmux_fast_ms < 0) {
      return state.SkipWithError("a key was not echoed");
    }
    state.SetIterationTime(tambrix_ms / 1000);
    state.counters["tambrix_median_ms"] = tambrix_ms;
    state.counters["tmux_median_ms"] = tmux_ms;
    state.counters["tambrix_fast_typing_median_ms"] = tambrix_fast_ms;
    state.counters["tmux_fast_typing_median_ms"] = tmux_fast_ms;
  }
}
BENCHMARK(BM_KeyToEcho)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From the hot-key chord (and a key that leaves the action prompt for the editor, sent with it)
// to the last byte of the editor's first frame, with 1,000 entries in the list.
void BM_PopUpLatency(benchmark::State& state) {
  Sandbox sandbox;
  std::string list;
  for (int i = 1; i <= 1000; ++i) list += "entry " + std::to_string(i) + " echo something useful // note\r\n";
  WriteBytes(sandbox / "c" / "TAMBRIX.DAT", list);
  auto tambrix = sandbox.StartTambrix();
  if (!WaitForPrompt(*tambrix)) return state.SkipWithError("tambrix gave no prompt");
  for (auto _ : state) {
    tambrix->Settle(50);
    const auto start = Clock::now();
    tambrix->Send(std::string("\x1b\0x", 3));
    if (!tambrix->WaitForText("F1=Help")) return state.SkipWithError(tambrix->ScreenText().c_str());
    tambrix->Settle(30);
    state.SetIterationTime(std::chrono::duration<double>(tambrix->last_output() - start).count());
    tambrix->Send("\x1bx");  // Alt+X
    tambrix->WaitFor([&] { return tambrix->ScreenText().find("F1=Help") == std::string::npos; });
  }
}
BENCHMARK(BM_PopUpLatency)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 32 terminals, each with a session of its own on one drive C:: the time until all 32 have
// installed (each with its own swap file), then each popped up once in turn, from the chord to
// the editor's first frame and out again with Alt+X, which saves the shared list.
void BM_ThirtyTwoSessionsOnOneDrive(benchmark::State& state) {
  constexpr int kSessions = 32;
  for (auto _ : state) {
    Sandbox sandbox;
    WriteBytes(sandbox / "c" / "TAMBRIX.DAT", "echo shared\r\n");
    const auto start = Clock::now();
    std::vector<std::unique_ptr<TerminalDriver>> sessions;
    for (int i = 0; i < kSessions; ++i) sessions.push_back(sandbox.StartTambrix());
    for (auto& session : sessions) {
      if (!WaitForPrompt(*session)) return state.SkipWithError(session->ScreenText().c_str());
    }
    const double installed = std::chrono::duration<double>(Clock::now() - start).count();
    int swap_files = 0;
    for (const auto& entry : fs::directory_iterator(sandbox / "c")) {
      swap_files += entry.path().filename().native().starts_with("TAMBRIX.S");
    }
    double slowest = 0;
    double total = 0;
    for (auto& session : sessions) {
      session->Settle(30);
      const auto chord = Clock::now();
      session->Send(std::string("\x1b\0x", 3));
      if (!session->WaitForText("F1=Help")) return state.SkipWithError(session->ScreenText().c_str());
      const double popped = std::chrono::duration<double>(Clock::now() - chord).count();
      slowest = std::max(slowest, popped);
      total += popped;
      session->Send("\x1bx");  // Alt+X
      if (!session->WaitFor([&] { return session->ScreenText().find("F1=Help") == std::string::npos; })) {
        return state.SkipWithError(session->ScreenText().c_str());
      }
    }
    state.SetIterationTime(installed);
    state.counters["swap_files"] = swap_files;
    state.counters["popup_mean_ms"] = 1000 * total / kSessions;
    state.counters["popup_max_ms"] = 1000 * slowest;
  }
}
BENCHMARK(BM_ThirtyTwoSessionsOnOneDrive)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A session asleep at the shell's prompt with nothing happening, for ten seconds; when the
// argument is 1, at 200 x 60 with a full scrollback of coloured lines of the whole width (enough
// printed before to fill it). The goal: under 8 MB resident.
void BM_IdleWhileAsleep(benchmark::State& state) {
  Sandbox sandbox;
  const bool full = state.range(0) == 1;
  auto tambrix = full ? sandbox.StartTambrix(60, 200) : sandbox.StartTambrix();
  if (!WaitForPrompt(*tambrix)) return state.SkipWithError("tambrix gave no prompt");
  if (full) {
    tambrix->Send(
        "awk 'BEGIN { for (i = 1; i <= 12000; i++) printf \"\\033[3%dm%0199d\\033[0m\\n\", i % 8, i }'; : >" +
        (sandbox / "done").native() + "\r");
    while (!fs::exists(sandbox / "done")) tambrix->Discard(5);
  }
  tambrix->Settle(500);
  for (auto _ : state) {
    const ProcessUse before = UseOf(tambrix->pid());
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const ProcessUse after = UseOf(tambrix->pid());
    state.SetIterationTime(10);
    state.counters["wakeups"] = static_cast<double>(after.switches - before.switches);
    state.counters["cpu_ms"] = static_cast<double>(after.cpu_ticks - before.cpu_ticks) * 1000.0 /
                               static_cast<double>(sysconf(_SC_CLK_TCK));
    state.counters["rss_kB"] = static_cast<double>(after.rss_kb);
  }
}
BENCHMARK(BM_IdleWhileAsleep)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tambrix::e2e
