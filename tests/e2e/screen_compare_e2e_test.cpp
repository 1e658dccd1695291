// The real terminal's screen under tambrix against a bare terminal's, for the same programs: two
// tmux panes of one size, one running tambrix and the other the same shell bare, typed at alike
// and compared cell by cell (text and colours), with the cursor and the modes the programs set.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "e2e/tmux_server.h"

namespace tambrix::e2e {
namespace {

constexpr char kTambrix[] = "tambrix";
constexpr char kBare[] = "bare";
constexpr char kHotKey[] = "C-M-Space";  // tmux sends it as ESC NUL
constexpr int kWaitMs = 5000;
constexpr int kPollMs = 40;
// Both panes unchanged for this many polls: whatever they show now is what they show.
constexpr int kQuietPolls = 3;
constexpr int kGiveUpPolls = 25;  // quiet this long but different: they differ

struct Size {
  int rows;
  int columns;
};

// Keys typed into both panes, and text both show once the keys have been taken.
struct Step {
  std::string keys;
  std::string shown;
};

// A shell command, with a mark of its end that the typed command line does not show.
Step Command(const std::string& command) { return {command + "; echo ready $((6 * 7))\r", "ready 42"}; }

struct Case {
  std::string name;
  std::vector<Step> steps;
};

using Poll = std::function<bool(const PaneState& tambrix, const PaneState& bare)>;

bool WaitFor(const std::function<bool()>& done, int timeout_ms = kWaitMs, int poll_ms = kPollMs) {
  const auto give_up = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(poll_ms));
  }
}

bool OnlyThePrompt(const PaneState& pane) {
  const std::string text = pane.Text();
  return text.starts_with("$\n") && text.find_first_not_of('\n', 2) == std::string::npos;
}

// The files the cases show: a C source for vim, a long text for less, a repository with a branch
// and a merge for git's graph (its dates and names fixed, so its hashes are too).
void PrepareWorkFolder(const World& world) {
  const fs::path work = world / "work";
  WriteBytes(work / "demo.c",
             "#include <stdio.h>\n\n/* A greeting, in colour. */\nint main(void) {\n"
             "  const char* name = \"world\";\n  printf(\"hello, %s\\n\", name);\n  return 0;\n}\n");
  std::string words;
  for (int line = 1; line <= 300; ++line) {
    words +=
        "line " + std::to_string(line) + (line == 150 ? ": the needle in the hay\n" : ": alpha beta gamma\n");
  }
  WriteBytes(work / "words.txt", words);
  const std::string repository =
      "cd '" + (work / "repo").native() +
      "' && export GIT_AUTHOR_NAME=Tess GIT_AUTHOR_EMAIL=tess@example.org GIT_COMMITTER_NAME=Tess "
      "GIT_COMMITTER_EMAIL=tess@example.org GIT_AUTHOR_DATE='2024-01-02T03:04:05Z' "
      "GIT_COMMITTER_DATE='2024-01-02T03:04:05Z' GIT_CONFIG_NOSYSTEM=1 HOME=. && "
      "git init -q -b main && echo a > a && git add a && git commit -qm 'initial commit' && "
      "git checkout -qb topic && echo b > b && git add b && git commit -qm 'topic: add b' && "
      "git checkout -q main && echo c > c && git add c && git commit -qm 'main: add c' && "
      "git merge -q --no-ff -m 'merge topic' topic";
  fs::create_directory(work / "repo");
  ASSERT_EQ(std::system(repository.c_str()), 0) << repository;
}

// The two panes, side by side in one tmux server, both started in the work folder with the
// same environment: tambrix in one, the shell it runs in the other.
class Panes {
 public:
  Panes(const World& world, Size size) : tmux_(world / "", "tmux-256color", (world / "shell").native()) {
    std::vector<std::pair<std::string, std::string>> environment = world.Environment();
    environment.insert(environment.end(), {{"LC_ALL", "C.UTF-8"}, {"LESSHISTFILE", "-"}, {"PAGER", "less"}});
    tmux_.Open(kTambrix, size.rows, size.columns, world / "work", environment,
               (world / "bin/tambrix").native());
    tmux_.Open(kBare, size.rows, size.columns, world / "work", environment, (world / "shell").native());
  }

  TmuxServer& tmux() { return tmux_; }
  PaneState State(const std::string& pane) { return tmux_.State(pane); }

  void TypeInBoth(const std::string& keys) {
    tmux_.Type(kTambrix, keys);
    tmux_.Type(kBare, keys);
  }

  bool WaitUntil(const Poll& done, int timeout_ms = kWaitMs) {
    return WaitFor([&] { return done(State(kTambrix), State(kBare)); }, timeout_ms);
  }

  // The tambrix pane once it has come to rest: as `expected` when that is given, else as the
  // bare pane; or as it stays when it settles otherwise. Returns both states last seen.
  std::pair<PaneState, PaneState> Settle(const PaneState* expected = nullptr) {
    PaneState shown;
    PaneState other;
    int quiet = 0;
    const auto give_up = Clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
      PaneState next = State(kTambrix);
      PaneState next_other = expected != nullptr ? *expected : State(kBare);
      quiet = next.rows == shown.rows && next.modes == shown.modes && next_other.rows == other.rows &&
                      next_other.modes == other.modes
                  ? quiet + 1
                  : 0;
      shown = std::move(next);
      other = std::move(next_other);
      if ((quiet >= kQuietPolls && Difference(shown, other).empty()) || quiet >= kGiveUpPolls ||
          Clock::now() > give_up) {
        return {shown, other};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }

 private:
  TmuxServer tmux_;
};

// Both panes at their first prompt, tambrix's below its banner; then both cleared, so what
// follows compares the programs' output alone.
testing::AssertionResult StartAndClear(Panes& panes) {
  if (!panes.WaitUntil([](const PaneState& tambrix, const PaneState& bare) {
        return tambrix.Shows("activate.\n$\n") && bare.Text().starts_with("$\n");
      })) {
    return testing::AssertionFailure() << "no prompt:\n" << panes.State(kTambrix).Text();
  }
  panes.TypeInBoth("clear\r");
  if (!panes.WaitUntil([](const PaneState& tambrix, const PaneState& bare) {
        return OnlyThePrompt(tambrix) && OnlyThePrompt(bare);
      })) {
    return testing::AssertionFailure() << "not cleared:\n" << panes.State(kTambrix).Text();
  }
  return testing::AssertionSuccess();
}

// The tambrix pane shows `text`, or no longer shows it, within the time.
testing::AssertionResult Shows(Panes& panes, const std::string& text, bool shown = true) {
  if (WaitFor([&] { return panes.State(kTambrix).Shows(text) == shown; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << (shown ? "no \"" : "still \"") << text << "\" in:\n"
                                     << panes.State(kTambrix).Text();
}

// The pop-up from the hot key to its action prompt's frame, and out with Esc: Esc to the editor,
// Esc again, and Yes (Enter) to abandoning the changes.
testing::AssertionResult PopUpAndOutWithEsc(Panes& panes) {
  TmuxServer& tmux = panes.tmux();
  tmux.Press(kTambrix, kHotKey);
  if (auto frame = Shows(panes, kActionPrompt); !frame) return frame;
  tmux.Press(kTambrix, "Escape");
  if (auto editor = Shows(panes, kLegend); !editor) return editor;
  tmux.Press(kTambrix, "Escape");
  if (auto question = Shows(panes, "Abort ALL Changes and Exit?"); !question) return question;
  tmux.Press(kTambrix, "Enter");
  return Shows(panes, kLegend, false);
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> kCases = {
      {"clear", {}},
      {"term", {Command("echo TERM=$TERM")}},  // the shell has the terminal's own
      {"vim",
       {{"vim -u NONE -n -c 'syntax on' -c 'colorscheme desert' -c 'set mouse=a' -c split demo.c\r",
         "return 0;"},
        {"Go// typed in vim\x1b", "typed in vim"}}},
      {"less_search", {{"less words.txt\r", "line 1: alpha"}, {"/needle\r", "the needle"}}},
      {"man", {{"man -l '" TAMBRIX_SOURCE_DIR "/man/tambrix.1'\r", "SYNOPSIS"}}},
      {"git_log_graph", {{"git -C repo log --graph --color --all\r", "Author: Tess"}}},
      {"scroll_region", {Command(R"(printf 'above\n\033[3;12r\033[12;1H'; seq -f 'region %g' 1 20)")}},
      // Wide (CJK, emoji) and private-use characters in colours, in the prompt and in output.
      {"powerline_prompt",
       {Command(R"(PS1=$'\\[\\e[1;38;5;231;48;5;24m\\] \u65e5\u672c \\[\\e[38;5;24;48;5;236m\\]\ue0b0)"
                R"(\\[\\e[38;5;231m\\] \U0001f600 ~ \\[\\e[0;38;5;236m\\]\ue0b0\\[\\e[0m\\] ')"),
        Command(R"(echo $'wide \u4e2d\u6587 \U0001f680 private \ue0a0 end')")}},
      {"dec_line_drawing", {Command(R"(printf '\033(0lqqqqk\nx a`nx\nmqqqqj\033(B\n')")}},
      {"full_reset", {Command(R"(printf 'before\033cafter\n')")}},
      {"dim",
       {Command(R"(printf '\033[2mdim\033[0m plain \033[1;2mbold dim\033[22m \033[2;31mred dim\033[0m\n')")}},
      {"cursor_hidden_and_shown", {Command(R"(printf '\033[?25lhidden '; printf '\033[?25hshown\n')")}},
      {"cursor_left_hidden", {Command(R"(printf '\033[?25l')")}},
      {"seq_1000", {Command("seq 1 1000")}},
  };
  return kCases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
void PrintTo(const Size& size, std::ostream* out) { *out << size.columns << " x " << size.rows; }

class ScreenComparison : public testing::TestWithParam<std::tuple<Case, Size>> {};

// After each case the two panes show the same; a pop-up over it and closed with Esc leaves the
// tambrix pane as it was, modes included, and the hot key still opens the pop-up.
TEST_P(ScreenComparison, TheTerminalShowsWhatABareOneShows) {
  const auto& [c, size] = GetParam();
  World world;
  ASSERT_NO_FATAL_FAILURE(PrepareWorkFolder(world));
  Panes panes(world, size);
  ASSERT_TRUE(StartAndClear(panes));
  for (const Step& step : c.steps) {
    panes.TypeInBoth(step.keys);
    EXPECT_TRUE(panes.WaitUntil([&](const PaneState& tambrix, const PaneState& bare) {
      return tambrix.Shows(step.shown) && bare.Shows(step.shown);
    })) << "no \""
        << step.shown << "\" under tambrix:\n"
        << panes.State(kTambrix).Text() << "\nor bare:\n"
        << panes.State(kBare).Text();
  }
  const auto [shown, bare] = panes.Settle();
  const std::string difference = Difference(shown, bare);
  EXPECT_TRUE(difference.empty()) << "under tambrix, then bare: " << difference;

  ASSERT_TRUE(PopUpAndOutWithEsc(panes));
  const PaneState after = panes.Settle(&shown).first;
  const std::string restored = Difference(after, shown);
  EXPECT_TRUE(restored.empty()) << "after the pop-up, then before it: " << restored;
  panes.tmux().Press(kTambrix, kHotKey);
  EXPECT_TRUE(Shows(panes, kActionPrompt)) << "the hot key once more";
}

std::string CaseName(const testing::TestParamInfo<ScreenComparison::ParamType>& info) {
  const auto& [c, size] = info.param;
  return c.name + "_" + std::to_string(size.columns) + "x" + std::to_string(size.rows);
}
INSTANTIATE_TEST_SUITE_P(Cases, ScreenComparison,
                         testing::Combine(testing::ValuesIn(Cases()),
                                          testing::Values(Size{40, 120}, Size{25, 80})),
                         CaseName);

// A flood under tambrix reaches the real terminal line by line, so the terminal's own history
// holds all of it.
TEST(ScreenComparisonFlood, EveryLineOfAFloodIsInTheTerminalsHistory) {
  constexpr int kLines = 100000;
  World world;
  Panes panes(world, Size{40, 120});
  ASSERT_TRUE(StartAndClear(panes));
  panes.tmux().Type(kTambrix, Command("seq 1 " + std::to_string(kLines)).keys);
  ASSERT_TRUE(WaitFor([&] { return panes.State(kTambrix).Shows("ready 42"); }, 60000))
      << panes.State(kTambrix).Text();
  const std::string history = panes.tmux().History(kTambrix);
  int next = 1;
  for (std::size_t at = 0; at < history.size() && next <= kLines;) {
    const std::size_t end = history.find('\n', at);
    if (history.compare(at, end - at, std::to_string(next)) == 0) ++next;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  EXPECT_EQ(next, kLines + 1) << "line " << next << " is not in the history";
}

// Ctrl+C stops a flood at once: the time from the key to the shell's prompt, under tambrix and
// bare, is recorded (as ctrl_c_ms_tambrix and ctrl_c_ms_bare).
TEST(ScreenComparisonFlood, CtrlCStopsAFlood) {
  World world;
  Panes panes(world, Size{40, 120});
  ASSERT_TRUE(StartAndClear(panes));
  TmuxServer& tmux = panes.tmux();
  for (const char* pane : {kTambrix, kBare}) {
    SCOPED_TRACE(pane);
    const auto text = [&] { return tmux.State(pane).Text(); };
    tmux.Type(pane, "yes\r");
    ASSERT_TRUE(WaitFor([&] { return text().find("y\ny\ny\ny\n") != std::string::npos; })) << text();
    const auto pressed = Clock::now();
    tmux.Press(pane, "C-c");
    ASSERT_TRUE(WaitFor(
        [&] {
          std::string shown = text();
          shown.erase(shown.find_last_not_of('\n') + 1);
          return shown.ends_with("\n$");
        },
        kWaitMs, 1))
        << text();
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    RecordProperty(std::string("ctrl_c_ms_") + pane, static_cast<int>(taken.count()));
  }
}

}  // namespace
}  // namespace tambrix::e2e
