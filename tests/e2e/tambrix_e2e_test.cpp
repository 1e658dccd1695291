#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "platform/utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAMBRIX_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBRIX_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace tambrix::e2e {
namespace {

constexpr char kCtrlAltUp[] = "\x1b[57443;7:3u\x1b[57442;5:3u";

// Text as a kitty-protocol terminal reporting all keys sends it: a CSI u press per character.
std::string KittyKeys(std::string_view text) {
  std::string keys;
  for (char c : text) keys += "\x1b[" + std::to_string(c == '\r' ? 13 : int{c}) + "u";
  return keys;
}

// Left Ctrl down, then left Alt down with Ctrl held.
constexpr char kKittyCtrlAltDown[] = "\x1b[57442;5u\x1b[57443;7u";

TEST(TambrixEndToEnd, PopUpEditAndHandBackWithCtrlJ) {
  World world;
  auto driver = StartSession(world);
  // Text already typed at the prompt: Home must put the entry in front of it.
  driver->Send("XYZ");
  ASSERT_TRUE(driver->WaitForRow(4, "$ XYZ"));
  EXPECT_TRUE(fs::exists(world.drive_c() / "TAMBRIX.SWP"));

  // A key sent with the chord is the pop-up's: with nothing captured, it opens the editor.
  driver->Send(keys::kHotKeyChord + "q");
  ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
  driver->Send("echo hand|");
  ASSERT_TRUE(driver->WaitForText("echo hand|"));
  driver->Send(keys::kCtrlJ);

  ASSERT_TRUE(driver->WaitForRow(5, "handXYZ")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(4), "$ echo handXYZ");
  EXPECT_TRUE(driver->WaitForRow(6, "$"));
  EXPECT_NE(ReadBytes(world.drive_c() / "tambrix.dat").find("echo hand|"), std::string::npos);
}

// The shell is suspended under the pop-up as a DOS program is: its output waits until the end.
TEST(TambrixEndToEnd, TheShellsOutputWaitsWhileThePopUpIsUp) {
  World world;
  auto driver = StartSession(world);
  const std::string command = "until [ -e go ]; do sleep 0.02; done; echo $((6 * 7))later";
  driver->Send(command + "\r");
  ASSERT_TRUE(driver->WaitForRow(4, "$ " + command));
  driver->Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
  WriteBytes(world / "work" / "go", "");  // the shell writes now, under the pop-up
  EXPECT_FALSE(driver->WaitForText("42later", 500)) << driver->ScreenText();
  driver->Send(keys::kEsc);
  ASSERT_TRUE(driver->WaitForText(kLegend));
  driver->Send(keys::kAltX);
  EXPECT_TRUE(driver->WaitForRow(5, "42later")) << driver->ScreenText();
}

// The lines that scrolled off the top stay within reach while the pop-up is closed; the PC's
// screen, and so the pop-up, stays the live one.
TEST(TambrixEndToEnd, ShiftPageUpShowsTheLinesThatScrolledAway) {
  World world;
  auto driver = StartSession(world);
  driver->Send("seq 1 200\r");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(24) == "200" && driver->Row(25) == "$"; }))
      << driver->ScreenText();
  EXPECT_EQ(driver->Row(1), "177");

  driver->Send("\x1b[5;2~");  // Shift+PgUp
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(2) == "154"; })) << driver->ScreenText();
  EXPECT_TRUE(driver->Row(1).starts_with("153 ")) << driver->Row(1);
  EXPECT_TRUE(driver->Row(1).ends_with("]")) << driver->Row(1);  // where the view stands
  EXPECT_EQ(driver->Row(25), "177");
  driver->Send("\x1b[A");  // Up, once the view is open
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(2) == "153"; })) << driver->ScreenText();

  driver->Send("x");  // back to the live screen, and the key is the shell's
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(25) == "$ x"; })) << driver->ScreenText();
  EXPECT_EQ(driver->Row(24), "200");
  EXPECT_EQ(driver->Row(1), "177");

  driver->Send("\x1b[5;2~");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(2) == "154"; })) << driver->ScreenText();
  driver->Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
  EXPECT_EQ(driver->ScreenText().find("154"), std::string::npos) << driver->ScreenText();
  EXPECT_NE(driver->ScreenText().find("200"), std::string::npos) << driver->ScreenText();
  driver->Send(keys::kEsc);
  ASSERT_TRUE(driver->WaitForText(kLegend));
  driver->Send(keys::kAltX);
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Row(25) == "$ x" && driver->Row(1) == "177"; }))
      << driver->ScreenText();
}

// A paste reaches the shell as a paste, and the pop-up's editor as typed keys.
TEST(TambrixEndToEnd, PastesReachTheShellAndThePopUp) {
  World world;
  auto driver = StartSession(world);
  driver->Send("\x1b[200~echo pasted\x1b[201~");
  driver->Send(keys::kEnter);
  ASSERT_TRUE(driver->WaitForRow(5, "pasted")) << driver->ScreenText();

  OpenEditor(*driver);
  driver->Send("\x1b[200~in the list\x1b[201~");
  ASSERT_TRUE(driver->WaitForText("in the list")) << driver->ScreenText();
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return fs::exists(world.drive_c() / "tambrix.dat"); }));
  EXPECT_NE(ReadBytes(world.drive_c() / "tambrix.dat").find("in the list"), std::string::npos);
}

// A paste longer than the BIOS keyboard buffer reaches the editor whole, each line end an Enter.
TEST(TambrixEndToEnd, AMultiLinePasteIntoTheEditorArrivesWhole) {
  World world;
  auto driver = StartSession(world);
  OpenEditor(*driver);
  std::vector<std::string> lines;
  std::string paste;
  for (int i = 0; i < 10; ++i) {
    lines.push_back("line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog");
    paste += lines.back() + (i < 9 ? "\n" : "");
  }
  ASSERT_GE(paste.size(), 500u);
  driver->Send("\x1b[200~" + paste + "\x1b[201~");
  ASSERT_TRUE(driver->WaitForText(lines.back())) << driver->ScreenText();
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return fs::exists(world.drive_c() / "tambrix.dat"); }));
  const std::string list = ReadBytes(world.drive_c() / "tambrix.dat");
  for (const std::string& line : lines) EXPECT_NE(list.find(line), std::string::npos) << line;
}

// A terminal smaller than the PC's screen runs the shell at its own size; only the pop-up needs
// 80 x 25: the hot key there says so, the keys for the pop-up wait, and it opens once the
// terminal fits.
TEST(TambrixEndToEnd, ATerminalTooSmallRunsTheShellAndHoldsThePopUpUntilItFits) {
  World world;
  auto driver = StartSession(world, {}, 30, 100);
  driver->Resize(20, 70);
  driver->Send("stty size\r");
  ASSERT_TRUE(driver->WaitForText("20 70")) << driver->ScreenText();
  driver->Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver->WaitForText("Tambrix needs a terminal of at least 80 x 25 (this one is 70 x 20)."))
      << driver->ScreenText();
  driver->Send(keys::kEsc);
  EXPECT_FALSE(driver->WaitForText(kLegend, 300)) << "the pop-up's key waits";
  driver->Resize(26, 81);
  ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
  driver->Send(keys::kAltX);
  driver->Send("stty size\r");
  ASSERT_TRUE(driver->WaitForText("26 81")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(1), kBanner);
}

TEST(TambrixEndToEnd, ASecondCopyIsAnsweredByTheResidentOne) {
  World world;
  auto driver = StartSession(world);
  // The second copy's own output would land in the file.
  driver->Send("tambrix >own.txt 2>&1; echo \"rc=$? own=$(wc -c <own.txt)\"\r");
  ASSERT_TRUE(driver->WaitForRow(7, "rc=0 own=0")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(5), "Tambrix(tm) Already Installed!");
  EXPECT_EQ(driver->Row(6), "Press Ctrl+Alt to activate.");
  EXPECT_TRUE(driver->WaitForRow(8, "$"));
}

// A sockets' folder that others may enter is not used; the user learns so when the session ends.
TEST(TambrixEndToEnd, AnUnsafeSocketFolderIsReportedAtTheEnd) {
  World world;
  fs::create_directory(world / "run" / "tambrix");
  fs::permissions(world / "run" / "tambrix", fs::perms(0755));
  auto driver = StartSession(world);
  driver->Send("echo \"[$TAMBRIX_SOCKET]\"\r");
  ASSERT_TRUE(driver->WaitForRow(5, "[]")) << driver->ScreenText();
  driver->Send("exit\r");
  ASSERT_TRUE(driver->WaitExit());
  const std::string& output = driver->output();
  const std::size_t report = output.find("nobody else may enter");
  ASSERT_NE(report, std::string::npos);
  EXPECT_GT(report, output.rfind("\x1b[23;0t")) << "said once the terminal was given back";
}

TEST(TambrixEndToEnd, UnloadRelaysTheShellAtTheTerminalsSizeUntilItExits) {
  World world;
  auto driver = StartSession(world, {}, 30, 100);
  OpenEditor(*driver);
  driver->Send(keys::kF10);
  ASSERT_TRUE(driver->WaitForText("Only Unload Tambrix")) << driver->ScreenText();
  driver->Send(keys::kEnter);  // YES
  ASSERT_TRUE(driver->WaitForText("set to unload")) << driver->ScreenText();
  driver->Send(keys::kEnter);
  ASSERT_TRUE(
      driver->WaitFor([&] { return driver->ScreenText().find("set to unload") == std::string::npos; }));
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return !fs::exists(world.drive_c() / "TAMBRIX.SWP"); }))
      << "the swap file is still there";

  // The shell is at the whole terminal's size now.
  driver->Send("stty size; echo relayed $((6 * 7))\r");
  ASSERT_TRUE(driver->WaitForText("relayed 42")) << driver->ScreenText();
  EXPECT_NE(driver->ScreenText().find("30 100"), std::string::npos) << driver->ScreenText();
  driver->Send("exit 7\r");
  const std::optional<int> status = driver->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 7);
}

// Asked to unload over a program the shell started, Tambrix cannot leave: it stops answering
// the hot key and the session goes on as it was.
TEST(TambrixEndToEnd, UnloadOverAProgramStartedFromTheShellOnlyDisarms) {
  World world;
  auto driver = StartSession(world);
  driver->Send("cat\r");
  ASSERT_TRUE(driver->WaitForRow(4, "$ cat"));
  OpenEditor(*driver);
  driver->Send(keys::kF10);
  ASSERT_TRUE(driver->WaitForText("Only Unload Tambrix")) << driver->ScreenText();
  driver->Send(keys::kEnter);
  ASSERT_TRUE(driver->WaitForText("set to unload"));
  driver->Send(keys::kEnter);
  ASSERT_TRUE(
      driver->WaitFor([&] { return driver->ScreenText().find("set to unload") == std::string::npos; }));
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return !fs::exists(world.drive_c() / "TAMBRIX.SWP"); }));

  driver->Send("still here\r\x04");  // a line for cat, then the end of its input
  ASSERT_TRUE(driver->WaitForRow(7, "$")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(5), "still here");
  EXPECT_EQ(driver->Row(6), "still here");
  EXPECT_EQ(driver->Row(1), kBanner);

  // The disarmed copy passes the chord on as the terminal sent it: it wakes nothing here, and a
  // copy started inside gets it as its hot key.
  driver->Send(keys::kHotKeyChord);
  EXPECT_FALSE(driver->WaitForText(kActionPrompt, 300)) << "woken after the unload";
  driver->Send("tambrix\r");
  // The inner copy's own screen, with its banner on top, replaces the outer one's.
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Row(5).empty() && driver->Row(4) == "$"; }))
      << driver->ScreenText();
  EXPECT_EQ(driver->Row(1), kBanner);
  EXPECT_EQ(driver->Row(2), kChordTitle);
  driver->Send(keys::kHotKeyChord);
  EXPECT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
}

TEST(TambrixEndToEnd, TheShellEndingEndsTambrixWithItsStatus) {
  World world;
  auto driver = StartSession(world);
  driver->Send("exit 3\r");
  const std::optional<int> status = driver->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_NE(driver->output().rfind("\x1b[23;0t"), std::string::npos);
  EXPECT_FALSE(fs::exists(world.drive_c() / "TAMBRIX.SWP"));
}

// The shell ends under the pop-up while a job it left in the background keeps the PTY open:
// Tambrix ends with the pop-up all the same.
TEST(TambrixEndToEnd, TheShellEndingUnderThePopUpEndsTambrixWithIt) {
  World world;
  auto driver = StartSession(world);
  driver->Send("echo $$ >shell.pid; sleep 30 & until [ -e go ]; do sleep 0.02; done; exit 5\r");
  std::string pid;
  ASSERT_TRUE(driver->WaitFor([&] {
    pid = ReadBytes(world / "work" / "shell.pid");
    return pid.ends_with('\n');
  }));
  pid.pop_back();
  OpenEditor(*driver);
  WriteBytes(world / "work" / "go", "");
  // Nothing reaps the shell under the pop-up: it stays a zombie until then.
  ASSERT_TRUE(driver->WaitFor(
      [&] { return ReadBytes(fs::path("/proc") / pid / "stat").find(") Z ") != std::string::npos; }));
  driver->Send(keys::kAltX);
  const std::optional<int> status = driver->WaitExit();
  ASSERT_TRUE(status) << driver->ScreenText();
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 5);
}

// A print command that stops reading is dropped at the time-out; when it ends later it is
// collected at once, not left a zombie until the next print.
TEST(TambrixEndToEnd, APrintCommandThatTimedOutIsCollectedWhenItEnds) {
  World world;
  std::string list;  // more than a pipe holds
  for (int i = 0; i < 1200; ++i) list += std::string(60, 'p') + "\r\n";
  WriteBytes(world.drive_c() / "tambrix.dat", list);
  auto driver = world.Start("env 'TAMBRIX_LPT1=|sleep 3' tambrix");
  ASSERT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
  OpenEditor(*driver);
  driver->Send("\x1b[20~");  // F9
  ASSERT_TRUE(driver->WaitForText("Do you want to Print?")) << driver->ScreenText();
  driver->Send(keys::kEnter);
  ASSERT_TRUE(driver->WaitForText(" Has Occured. ")) << driver->ScreenText();
  std::string command;  // the sleep's /proc folder
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = ReadBytes(entry.path() / "stat");
    const std::size_t name_end = stat.rfind(')');
    if (stat.find("(sleep)") == std::string::npos || name_end == std::string::npos) continue;
    // After the name: the state, then the parent's pid.
    if (std::stoi(stat.substr(name_end + 4)) == driver->pid()) command = entry.path();
  }
  ASSERT_FALSE(command.empty()) << "the print command is not running";
  EXPECT_TRUE(driver->WaitFor([&] { return !fs::exists(command); }, 8000)) << ReadBytes(command + "/stat");
}

// In a terminal that answers nothing within the start-up's wait, tambrix goes on without the
// answers; answers that come later are taken as answers, never typed into the shell.
TEST(TambrixEndToEnd, AnswersAfterTheStartUpWaitAreNotTypedIntoTheShell) {
  World world;
  auto driver = world.Start("tambrix", {}, 25, 80, false, false);
  ASSERT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
  driver->Send("\x1b[1;1R\x1b[?2026;0$y\x1b[?62;22c");
  driver->Send("echo typed\r");
  EXPECT_TRUE(driver->WaitForRow(5, "typed")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(4), "$ echo typed");
}

// TAMBRIX_TRACE gets a line for each decision of a pop-up cycle: the terminal's answers and the
// modes chosen, the swap file, the keys and where they went, the wake and the list file.
TEST(TambrixEndToEnd, TheTraceFollowsAPopUpCycle) {
  World world;
  const fs::path trace = world / "trace.txt";
  auto driver = StartSession(world, {{"TAMBRIX_TRACE", trace.native()}});
  driver->Send("echo hi\r");
  ASSERT_TRUE(driver->WaitForRow(5, "hi")) << driver->ScreenText();
  OpenEditor(*driver);
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return ReadBytes(trace).find("written") != std::string::npos; }));
  const std::string lines = ReadBytes(trace);
  for (const char* line :
       {" terminal: answer \\e[?", " terminal: answered yes, kitty protocol no, modifyOtherKeys on",
        " terminal: hot key: Ctrl+Alt+Space", " swap: made C:\\TAMBRIX.SWP", " key: press text -> the shell",
        " key: press Enter -> the shell", " key: hot-key chord -> the hot key", " wake: the hot key",
        " list: C:\\tambrix.dat: 1 entries", " key: press Escape -> the program's keyboard buffer",
        "tambrix.dat written", " swap: asleep"}) {
    EXPECT_NE(lines.find(line), std::string::npos) << line << " in\n" << lines;
  }
  EXPECT_EQ(lines.find("echo"), std::string::npos) << "no typed text";
}

// However it is ended from outside, asleep or under a pop-up, the terminal gets its modes back
// and the session takes its swap file and its installed-test socket with it: in good order for the
// signals that ask it to end, from the handler for a crash and the other signals that end it
// (under AddressSanitizer, a crash is the sanitizer's to report).
TEST(TambrixEndToEnd, SignalsThatEndTambrixRestoreTheTerminal) {
  const struct {
    int signal_number;
    bool popped_up;
  } cases[] = {
      {SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},  {SIGQUIT, false},
      {SIGTERM, true},  {SIGQUIT, true}, {SIGABRT, false}, {SIGUSR1, true},
#ifndef TAMBRIX_UNDER_ADDRESS_SANITIZER
      {SIGSEGV, false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal_number
                                    << (c.popped_up ? " under the pop-up" : ""));
    World world;
    auto driver = StartSession(world);
    if (c.popped_up) OpenEditor(*driver);
    termios before{};
    tcgetattr(driver->pty().fd(), &before);
    ASSERT_FALSE(before.c_lflag & ICANON) << "raw while tambrix runs";

    kill(driver->pid(), c.signal_number);
    const std::optional<int> status = driver->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number);
    const std::string& output = driver->output();
    const std::size_t restore = output.rfind("\x1b[<u");
    ASSERT_NE(restore, std::string::npos) << "no keyboard protocol pop";
    EXPECT_NE(output.find("\x1b[?25h", restore), std::string::npos);
    EXPECT_NE(output.find("\x1b[23;0t", restore), std::string::npos);
    termios after{};
    tcgetattr(driver->pty().fd(), &after);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_FALSE(fs::exists(world.drive_c() / "TAMBRIX.SWP"));
    EXPECT_TRUE(fs::is_empty(world / "run/tambrix")) << "the installed-test socket is left";
  }
}

// Stopped from outside, tambrix gives the terminal back; continued, it takes it again and
// repaints.
TEST(TambrixEndToEnd, AStopGivesTheTerminalBackAndAContinueRepaints) {
  World world;
  auto driver = StartSession(world);
  const std::size_t before = driver->output().size();
  kill(driver->pid(), SIGTSTP);
  ASSERT_TRUE(
      driver->WaitFor([&] { return driver->output().find("\x1b[23;0t", before) != std::string::npos; }));
  EXPECT_TRUE(driver->WaitFor([&] {
    int status = 0;
    return waitpid(driver->pid(), &status, WNOHANG | WUNTRACED) == driver->pid() && WIFSTOPPED(status);
  }));
  const std::size_t stopped = driver->output().size();
  kill(driver->pid(), SIGCONT);
  // Taken again: our modes, then every cell repainted, since anything may have been written meanwhile.
  ASSERT_TRUE(
      driver->WaitFor([&] { return driver->output().find("\x1b[22;0t", stopped) != std::string::npos; }));
  ASSERT_TRUE(
      driver->WaitFor([&] { return driver->output().find("\x1b[4H$", stopped) != std::string::npos; }));
  ASSERT_TRUE(driver->WaitForRow(1, kBanner)) << driver->ScreenText();
  EXPECT_TRUE(driver->WaitForRow(4, "$"));
  driver->Send("echo back\r");
  EXPECT_TRUE(driver->WaitForRow(5, "back")) << driver->ScreenText();
}

// A terminal with the kitty keyboard protocol reports Ctrl and Alt pressed alone: held together
// they are the hot key. Other keys reach the shell in its own encoding.
TEST(TambrixEndToEnd, CtrlAndAltHeldTogetherPopUpWhereTheTerminalReportsThem) {
  World world;
  auto driver = StartSession(world, {}, 25, 80, true);
  driver->Send(KittyKeys("echo kitty\r"));
  ASSERT_TRUE(driver->WaitForRow(5, "kitty")) << driver->ScreenText();

  // Held, nothing yet: the pop-up opens when they are released with nothing pressed meanwhile.
  driver->Send(kKittyCtrlAltDown);
  EXPECT_FALSE(driver->WaitForText(kActionPrompt, 300)) << driver->ScreenText();
  driver->Send(kCtrlAltUp);
  ASSERT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
  driver->Send("\x1b[27u");  // Esc
  ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
  driver->Send("\x1b[120;3u");  // Alt+X
  ASSERT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(kLegend) == std::string::npos; }));
  EXPECT_EQ(driver->Row(5), "kitty");
}

// A Ctrl+Alt chord on a kitty-protocol terminal is the shell's, whole: its key cancels the wake.
TEST(TambrixEndToEnd, ACtrlAltChordReachesTheShellWhereCtrlAndAltAreReported) {
  World world;
  auto driver = StartSession(world, {}, 25, 80, true);
  // Once "go" is out, readline has given the terminal back to the line's commands: cat reads
  // the keys in the terminal's usual modes.
  driver->Send(KittyKeys("echo go; cat -v\r"));
  ASSERT_TRUE(driver->WaitForRow(5, "go")) << driver->ScreenText();
  driver->Send(std::string(kKittyCtrlAltDown) + "\x1b[1;7D" + "\x1b[1;7:3D" + kCtrlAltUp);
  driver->Send(KittyKeys("\r"));
  ASSERT_TRUE(driver->WaitForRow(6, "^[[1;7D")) << driver->ScreenText();
  EXPECT_EQ(driver->ScreenText().find(kActionPrompt), std::string::npos);
}

// Keys reach bash as the bare terminal sends them, whatever protocol Tambrix speaks with the
// terminal: Ctrl+Backspace is BS, Alt+b goes back a word, Ctrl+Enter runs the line.
TEST(TambrixEndToEnd, KeysReachABashPromptAsTheBareTerminalSendsThem) {
  World world;
  auto driver = StartSession(world, {}, 25, 80, true);
  driver->Send(KittyKeys("echo onee") + "\x1b[127;5u" + "\x1b[98;3u" + KittyKeys("X") + "\x1b[13;5u");
  ASSERT_TRUE(driver->WaitForRow(5, "Xone")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(4), "$ echo Xone");
}

// Under stty raw, what is typed at od arrives byte for byte: random text without control
// characters, and keys as xterm sends them (Tambrix's own Shift+PgUp, ESC NUL and C2 80 aside).
TEST(TambrixEndToEnd, TypedBytesReachARawProgramByteForByte) {
  World world;
  auto driver = StartSession(world);
  std::string typed;
  std::uint32_t seed = 29;
  const char32_t kAlphabet[] = {U'a', U'~', U' ', U'é', U'ж', U'€', U'字', U'\U0001F600'};
  while (typed.size() < 48) {
    seed = seed * 1103515245 + 12345;
    const std::uint32_t pick = (seed >> 16) % 128;
    if (pick >= 0x20 && pick < 0x7F) {
      typed += static_cast<char>(pick);
    } else {
      AppendUtf8(typed, kAlphabet[pick % std::size(kAlphabet)]);
    }
  }
  typed +=
      "\x1b[1;5D\x1b[H\x1b[F\x1b[2~\x1b[3~\x1bOP\x1b[24~\x1b[1;2A\x1b"
      "b\x1b[5~";
  driver->Send("stty raw -echo opost;echo ready;od -An -tx1 -v -N" + std::to_string(typed.size()) +
               ";stty sane\r");
  ASSERT_TRUE(driver->WaitForRow(5, "ready")) << driver->ScreenText();
  driver->Send(typed);
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < typed.size(); at += 16) {
    std::string row;
    for (std::size_t i = at; i < std::min(at + 16, typed.size()); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(typed[i]));
      row += hex;
    }
    rows.push_back(row);
  }
  ASSERT_TRUE(driver->WaitForRow(6 + static_cast<int>(rows.size()) - 1, rows.back())) << driver->ScreenText();
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(driver->Row(6 + static_cast<int>(i)), rows[i]);
}

// The shell gets the terminal's own TERM, and a key typed into it comes as that terminal sent
// it: urxvt's Home is ESC [ 7 ~.
TEST(TambrixEndToEnd, TheShellGetsTheTerminalsTermAndItsKeyForms) {
  World world;
  auto driver = StartSession(world, {{"TERM", "rxvt-unicode-256color"}});
  driver->Send("stty -icanon -echo;echo $TERM;od -An -tx1 -N4\r");
  ASSERT_TRUE(driver->WaitForRow(5, "rxvt-unicode-256color")) << driver->ScreenText();
  driver->Send("\x1b[7~");
  EXPECT_TRUE(driver->WaitForRow(6, " 1b 5b 37 7e")) << driver->ScreenText();
}

// A click reaches a program that asked for mouse reports, in the encoding it asked for, and
// nothing of it reaches a shell that did not ask.
TEST(TambrixEndToEnd, MouseReportsReachOnlyAProgramThatAskedForThem) {
  World world;
  auto driver = StartSession(world);
  constexpr std::string_view kClick = "\x1b[<0;5;3M";
  driver->Send(std::string(kClick) + "echo clean\r");
  ASSERT_TRUE(driver->WaitForRow(5, "clean")) << driver->ScreenText();
  EXPECT_EQ(driver->Row(4), "$ echo clean");
  ASSERT_TRUE(driver->WaitForRow(6, "$")) << driver->ScreenText();

  driver->Send("printf '\\e[?1000h\\e[?1006h';stty -icanon -echo;echo ready;od -An -tx1 -N9\r");
  ASSERT_TRUE(driver->WaitForRow(7, "ready")) << driver->ScreenText();
  driver->Send(kClick);
  EXPECT_TRUE(driver->WaitForRow(8, " 1b 5b 3c 30 3b 35 3b 33 4d")) << driver->ScreenText();
}

// A click while Ctrl and Alt are held is no key of a chord: their release still wakes.
TEST(TambrixEndToEnd, AClickDoesNotCancelCtrlAndAltHeld) {
  World world;
  auto driver = StartSession(world, {}, 25, 80, true);
  driver->Send(std::string(kKittyCtrlAltDown) + "\x1b[<24;5;3M\x1b[<24;5;3m" + kCtrlAltUp);
  EXPECT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
}

// The terminal gets back the cursor style it reported and its termios modes as they were, and
// was asked for no keyboard protocol it does not speak; asleep, Tambrix leaves xterm's
// modifyOtherKeys off (the pop-up alone needs it).
TEST(TambrixEndToEnd, TheTerminalIsLeftAsItWasAndOnlyItsOwnProtocolIsSwitchedOn) {
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "xterm");
    World world;
    auto driver = world.Start("tambrix", {}, 25, 80, kitty);
    driver->Show("\x1b[4 q");  // a steady underline before tambrix starts
    ASSERT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
    driver->Send(kitty ? KittyKeys("exit\r") : "exit\r");
    ASSERT_TRUE(driver->WaitExit());
    const std::string& output = driver->output();
    const std::size_t leave = output.rfind("\x1b[23;0t");
    ASSERT_NE(leave, std::string::npos);
    EXPECT_NE(output.rfind("\x1b[4 q", leave), std::string::npos) << "cursor style put back";
    EXPECT_EQ(output.find("\x1b[>4;2m"), std::string::npos) << "modifyOtherKeys";
    // Every termios mode as a fresh terminal has it, IUTF8 included.
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios fresh{};
    termios after{};
    tcgetattr(slave, &fresh);
    tcgetattr(driver->pty().fd(), &after);
    close(master);
    close(slave);
    EXPECT_EQ(after.c_iflag, fresh.c_iflag);
    EXPECT_EQ(after.c_oflag, fresh.c_oflag);
    EXPECT_EQ(after.c_cflag, fresh.c_cflag);
    EXPECT_EQ(after.c_lflag, fresh.c_lflag);
  }
}

}  // namespace
}  // namespace tambrix::e2e
