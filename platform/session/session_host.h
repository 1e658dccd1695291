#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/resident_host.h"
#include "platform/session/held_hot_key.h"
#include "platform/session/history_view.h"
#include "platform/session/installed_test_socket.h"
#include "platform/session/pc_region.h"
#include "platform/session/shell_session.h"
#include "platform/terminal/renderer.h"

namespace tambrix {

class Pc;
class TerminalHost;
struct KeyEvent;

// The resident program's world on the terminal. The interrupted program is the user's shell in a
// PTY of the terminal's size, started at the installation so that its first prompt follows the
// banner. While Tambrix sleeps, the terminal draws the shell's output itself, as the table of
// sequences passes it on, and the shadow screen follows it; keys go to the shell, the hot key
// wakes the program, the installed-test socket is answered, the keystroke queue is typed into
// the shell on the PC's timer, and Shift+PgUp shows the shell's scrollback. Every other key
// reaches the shell in the terminal's own bytes. At a wake the PC's display becomes the image of the 80 x 25
// region around the shell's cursor, and the terminal shows the PC there over the shell's screen; when it
// goes, the region is drawn back from the shadow screen and the terminal gets the shell's modes back. While
// the program is awake or the history view is open the shell is not read: its output waits in the PTY.
class SessionHost : public ResidentHost {
 public:
  SessionHost(TerminalHost& terminal, Pc& pc, Environment environment);
  ~SessionHost() override;
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;

  std::optional<int> RunAsleep(ResidentServices& services) override;
  void CallMultiplex(RegisterImage& regs) override;
  bool InterruptedProgramStartedFirst() override { return shell_first_at_wake_; }
  bool HooksStillOurs() override;
  bool ReportsModifierKeys() override;
  bool ReportsCtrlEnter() override;
  void ReportOnStandardError(std::string_view line) override;
  void ReportAfterwards(std::string_view line) override;
  int Leave() override;
  std::optional<std::string> ScreenText(int row, int first, int last) override;

  // What was reported on the standard error device, for the user's terminal once it is theirs
  // again.
  const std::string& standard_error() const { return standard_error_; }
  // The signal that ended the session while Tambrix slept, if one did: the process is to end by
  // it once everything is put away.
  int ended_by() const { return ended_by_; }

 private:
  void Start();
  void HandleKey(ResidentServices& services, const KeyEvent& event);
  // A key, paste or report Tambrix does not take: as the terminal sent it where it can.
  void PassToShell(const KeyEvent& event);
  // The shift flags changed while the program sleeps: the held hot key's turn.
  void ShiftChanged(ResidentServices& services);
  // The hot key as if its modifiers went down and up again with `flags`.
  void FireHotKey(ResidentServices& services, std::uint8_t flags);
  void ShowHistory(int step);
  void ShowLive();
  // False once the shell's side of the PTY has closed.
  bool ReadShell();
  void PassShellOutput();
  void TypeKeyboardBuffer();
  void RunTimer(ResidentServices& services, std::int64_t now);
  void TellScreenOfTerminal();
  void TakeTerminalForDrawing();
  void ShowShellScreen();
  void Redraw();
  void AnswerCaller();
  void PrepareWake();
  int EndOfShell();
  int ShellStatus();
  // What the terminal shows: the shell's screen, its history, or the PC over it.
  void Paint(const Pc& pc, Picture& picture);
  // The shell's screen follows the terminal's size.
  void FollowTerminalSize();
  // What the PC printed outside a pop-up (the banner, the installed test's answer) goes onto the
  // shell's screen at its cursor, as the PC's printing would have left it there.
  void CarryPrintedText();
  // Text for the shell's screen, as if the shell had written it.
  void ShowOnShellScreen(std::string_view cp437_text);

  TerminalHost& terminal_;
  Pc& pc_;
  Environment environment_;
  std::optional<InstalledTestSocket> socket_;
  std::optional<ShellSession> session_;
  HistoryView history_;
  ResidentServices* services_ = nullptr;
  HeldHotKey held_hot_key_;
  bool shell_first_at_wake_ = false;
  bool awake_ = true;       // the PC is shown over the shell's screen: the program runs
  bool wake_held_ = false;  // a wake waits for the terminal to fit the PC
  // What the PC printed since the last sleep stays on the shell's screen: the start-up's and the
  // installed test's messages do, a pop-up's windows do not.
  bool carry_printed_ = true;
  PcRegion region_;
  std::string transcript_;           // what the PC printed since the last sleep
  std::optional<double> next_tick_;  // ms on the monotonic clock, while keystrokes are queued
  std::string standard_error_;
  int ended_by_ = 0;
};

}  // namespace tambrix
