#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a built program with no terminal at all: standard input from /dev/null, standard output
// into a pipe, standard error into it too.
Ran RunWithoutTerminal(const std::string& program, const std::string& arguments) {
  const std::string command = "'" + (kBuildDir / program).native() + "' " + arguments + " </dev/null 2>&1";
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
    ran.out.append(buffer.data(), got);
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// --help and --version answer without a terminal and end with status 0; any other argument still
// needs the terminal, as before. The help says the shell runs in the user's own terminal, with the
// PC-style screen only for the pop-up.
TEST(CommandLineEndToEnd, HelpAndVersionNeedNoTerminal) {
  const struct {
    const char* program;
    const char* arguments;
    int status;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown = {};
  } cases[] = {
      {"tambrix",
       "--help",
       0,
       {"Usage: tambrix [/IGNORE]", "Ctrl+Alt+Space", "/IGNORE", "TAMBRIX_LPT1", "tambrix.dat",
        "Runs your shell ($SHELL, else /bin/sh) in your terminal", "80 x 25 PC-style pop-up",
        "XDG_STATE_HOME"},
       {"shell ($SHELL, else /bin/sh) in an 80 x 25"}},
      {"tambrix", "/IGNORE --version", 0, {"tambrix 1.5\n"}},
      {"tambcfg", "--help", 0, {"Usage: tambcfg", "C ... Z", "--version", "NO_COLOR", "tambrix.dat"}},
      {"tambcfg", "--version", 0, {"tambcfg 1.5\n"}},
      {"tambrix", "/IGNORE", 1, {"tambrix: standard input is not a terminal\n"}},
      {"tambcfg", "-h", 1, {"tambcfg: standard input is not a terminal\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const Ran ran = RunWithoutTerminal(c.program, c.arguments);
    EXPECT_EQ(ran.status, c.status) << ran.out;
    for (const std::string& text : c.shown) EXPECT_NE(ran.out.find(text), std::string::npos) << ran.out;
    for (const std::string& text : c.not_shown) EXPECT_EQ(ran.out.find(text), std::string::npos) << ran.out;
  }
}

}  // namespace
}  // namespace tambrix::e2e
