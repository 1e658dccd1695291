/*
 * Runs real programs under a PTY through ShellSession and checks what reaches its screen, their
 * exit status, the TERM and size they see, and which processes the PTY controls. ReadUntil drives
 * each test: it waits briefly on the PTY's descriptor, lets the session read the shell's output
 * onto its screen, and asks a predicate whether to stop. Keys are queued on the session's key
 * encoder and reach the program only when SendInput is called.
 */
#include "platform/session/pty.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/session/shell_session.h"
#include "support/shell_rows.h"

namespace tambrix {
namespace {

// Reads the shell's output onto the screen until done says so (or a generous time passes).
bool ReadUntil(ShellSession& session, const std::function<bool(bool closed)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{session.pty().fd(), POLLIN, 0};
    // The 20 ms timeout makes the loop check the predicate again even when no output arrives,
    // which the predicates that ask about processes rather than the screen rely on.
    poll(&fd, 1, 20);
    // ReadShell runs whether or not poll saw data; its closed flag tells the predicate that the
    // program's side of the PTY has closed.
    if (done(session.ReadShell().closed)) return true;
  }
  return false;
}

void ReadUntilClosed(ShellSession& session) {
  EXPECT_TRUE(ReadUntil(session, [](bool closed) { return closed; })) << "the program did not end";
}

class PtyTest : public ::testing::Test {
 protected:
  // Rows and columns default to 25 and 80 unless a test passes its own size.
  static ShellSession Run(std::vector<std::string> command,
                          std::vector<std::pair<std::string, std::string>> environment = {}, int rows = 25,
                          int columns = 80) {
    PtyOptions options;
    options.command = std::move(command);
    options.environment = std::move(environment);
    options.rows = rows;
    options.columns = columns;
    return ShellSession(options);
  }
};

TEST_F(PtyTest, ShellOutputReachesTheScreen) {
  ShellSession session = Run({"/bin/sh", "-c", "echo hi"});
  ReadUntilClosed(session);
  EXPECT_EQ(ShellRow(session.screen(), 1), "hi");
  EXPECT_EQ(ExitCodeOf(session.pty().WaitExit()), 0);
}

TEST_F(PtyTest, TerminalHasTheGivenSizeAndEnvironment) {
  // Set in this test process before the session starts; the expected "[]" shows it is not handed
  // on to the program, and it is unset afterwards so it does not leak into other tests.
  setenv("COLORTERM", "truecolor", 1);
  ShellSession session = Run({"/bin/sh", "-c", "echo \"$TERM $TAMBRIX_TEST [$COLORTERM]\"; stty size"},
                             {{"TAMBRIX_TEST", "yes"}}, 40, 120);
  unsetenv("COLORTERM");
  ReadUntilClosed(session);
  EXPECT_EQ(ShellRow(session.screen(), 1), "xterm-256color yes []");
  EXPECT_EQ(ShellRow(session.screen(), 2), "40 120");
}

// The shell gets the TERM it is given, and its keys the forms of that TERM (urxvt's Home).
TEST_F(PtyTest, TheShellsTermDecidesItsKeys) {
  PtyOptions options;
  // Turning off canonical mode and echo lets od read the key's four bytes as soon as they arrive,
  // without the terminal echoing them onto the screen.
  options.command = {"/bin/sh", "-c", "stty -icanon -echo; echo \"$TERM\"; od -An -tx1 -N4"};
  options.term = "rxvt-unicode-256color";
  ShellSession session(options);
  // Waiting for TERM to show means stty has already run before the key is sent.
  ASSERT_TRUE(ReadUntil(session, [&](bool) { return !ShellRow(session.screen(), 1).empty(); }));
  EXPECT_EQ(ShellRow(session.screen(), 1), "rxvt-unicode-256color");
  session.key_encoder().SendKey(Key::kHome, 0);
  session.SendInput();
  ReadUntilClosed(session);
  EXPECT_EQ(ShellRow(session.screen(), 2), " 1b 5b 37 7e");
}

TEST_F(PtyTest, AResizeReachesTheShellAndItsScreen) {
  ShellSession session = Run({"/bin/sh", "-c", "read line; stty size"});
  // The resize comes before Enter, so stty reports the new size once read returns.
  session.Resize(30, 100);
  EXPECT_EQ(session.screen().columns(), 100);
  session.key_encoder().SendKey(Key::kEnter, 0);
  session.SendInput();
  ReadUntilClosed(session);
  EXPECT_EQ(ShellRow(session.screen(), 2), "30 100");
}

TEST_F(PtyTest, ExitStatusAndFailureToStart) {
  ShellSession failing = Run({"/bin/sh", "-c", "exit 3"});
  EXPECT_EQ(ExitCodeOf(failing.pty().WaitExit()), 3);
  ShellSession missing = Run({"/nonexistent/tambrix-shell"});
  ReadUntilClosed(missing);
  EXPECT_EQ(ExitCodeOf(missing.pty().WaitExit()), 127);
  EXPECT_EQ(ShellRow(missing.screen(), 1).rfind("tambrix: cannot run /nonexistent/tambrix-shell", 0), 0u);
}

TEST_F(PtyTest, KeysReachTheShell) {
  ShellSession session = Run({"/bin/sh", "-c", "read line; echo \"got $line\""});
  // Iterating U"abc" also yields its terminating null, which is skipped.
  for (char32_t ch : U"abc") {
    if (ch != 0) session.key_encoder().SendCharacter(ch, 0);
  }
  session.key_encoder().SendKey(Key::kEnter, 0);
  EXPECT_TRUE(session.SendInput());
  ReadUntilClosed(session);
  EXPECT_EQ(ShellRow(session.screen(), 1), "abc");  // the terminal's echo
  EXPECT_EQ(ShellRow(session.screen(), 2), "got abc");
}

// The installed test answers only programs whose controlling terminal is the session's PTY: a
// program in the session, not this test process, nor a program in another PTY.
TEST_F(PtyTest, ControlsOnlyTheProgramsStartedInIt) {
  // Both programs sleep so they are still alive while ControlsProcess is asked about them.
  ShellSession session = Run({"/bin/sh", "-c", "sleep 30"});
  ShellSession other = Run({"/bin/sh", "-c", "sleep 30"});
  // The child takes its terminal right after the fork.
  EXPECT_TRUE(ReadUntil(session, [&](bool) { return session.pty().ControlsProcess(session.pty().pid()); }));
  EXPECT_TRUE(ReadUntil(other, [&](bool) { return other.pty().ControlsProcess(other.pty().pid()); }));
  EXPECT_FALSE(session.pty().ControlsProcess(other.pty().pid()));
  EXPECT_FALSE(session.pty().ControlsProcess(getpid()));
  EXPECT_FALSE(session.pty().ControlsProcess(0)) << "no such process";
}

TEST_F(PtyTest, ForegroundGroupTellsAJobFromThePrompt) {
  // With ENV empty the interactive shell reads no startup file, and PS1 gives a prompt the test
  // can wait for.
  ShellSession session = Run({"/bin/sh", "-i"}, {{"PS1", "$ "}, {"ENV", ""}});
  ASSERT_TRUE(ReadUntil(session, [&](bool) { return ShellRow(session.screen(), 1).starts_with("$"); }));
  EXPECT_TRUE(session.pty().ShellInForeground());
  session.key_encoder().SendPasted("sleep 5\r");
  session.SendInput();
  // Once sleep runs, its job holds the foreground, so ShellInForeground turns false while the
  // group stays a valid one.
  EXPECT_TRUE(ReadUntil(session, [&](bool) { return !session.pty().ShellInForeground(); }));
  EXPECT_GT(session.pty().ForegroundGroup(), 0);
}

}  // namespace
}  // namespace tambrix
