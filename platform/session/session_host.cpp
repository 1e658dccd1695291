#include "platform/session/session_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <utility>

#include "platform/display/cp437.h"
#include "platform/pc.h"
#include "platform/resident_services.h"
#include "platform/session/key_passage.h"
#include "platform/session/relay.h"
#include "platform/session/typed_bios_keystrokes.h"
#include "platform/terminal/bios_keys.h"
#include "platform/terminal/key_event_text.h"
#include "platform/terminal/pc_picture.h"
#include "platform/terminal/terminal_host.h"
#include "platform/timer_clock.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

// How much of the shell's output one turn of the loop takes, so that keys and frames keep
// coming under a flood.
constexpr std::size_t kReadBudget = 64 * 1024;

}  // namespace

SessionHost::SessionHost(TerminalHost& terminal, Pc& pc, Environment environment)
    : terminal_(terminal), pc_(pc), environment_(std::move(environment)) {
  pc_.console().set_transcript(&transcript_);
  terminal_.SetPainter([this](const Pc& shown, Picture& picture) { Paint(shown, picture); });
}

SessionHost::~SessionHost() {
  pc_.console().set_transcript(nullptr);
  terminal_.SetPainter(nullptr);
}

void SessionHost::Start() {
  if (session_) return;
  // The terminal is the shell's first: the pop-up's keyboard waits for the first wake.
  terminal_.tty().SetPopUpKeyboard(false);
  terminal_.Enter();
  const std::string folder = InstalledTestSocketFolder(environment_);
  if (std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder)) {
    socket_.emplace(std::move(*socket));
  } else {
    // Said after the session, on the user's own terminal: a copy started in this shell will not
    // find this one, and the user should know why.
    standard_error_ += "tambrix: no installed test in this session: " + folder +
                       " must be a folder of yours that nobody else may enter\n";
  }
  PtyOptions options;
  // The shell gets the terminal's own TERM, as script and ssh give it.
  if (std::optional<std::string> term = environment_("TERM"); term && !term->empty()) options.term = *term;
  // Set even when empty, so a copy started in this shell never calls an outer session.
  options.environment = {{kSocketVariable, socket_ ? socket_->path() : std::string()}};
  options.modes = terminal_.tty().saved_modes();
  options.rows = terminal_.size().rows;
  options.columns = terminal_.size().columns;
  session_.emplace(options);
  if (socket_) terminal_.WatchWhileAwake(socket_->fd(), [this] { AnswerCaller(); });
}

std::optional<int> SessionHost::RunAsleep(ResidentServices& services) {
  services_ = &services;
  Start();
  awake_ = false;
  terminal_.tty().SetPopUpKeyboard(false);
  FollowTerminalSize();
  TellScreenOfTerminal();
  // The pop-up's region gets the shell's cells back, then the terminal the shell's modes; what
  // the PC printed before the sleep follows at the shell's cursor, as the shell's output would.
  ShowShellScreen();
  CarryPrintedText();
  // The shell may have ended under the pop-up, its SIGCHLD taken by the awake loop; with a
  // background job still holding the PTY open no hang-up would ever tell.
  if (session_->pty().PollExit()) return EndOfShell();
  terminal_.keyboard().DropWaiting();
  held_hot_key_.Reset(pc_.ShiftFlags());
  next_tick_.reset();
  for (;;) {
    // Keys typed after the hot key wait in the keyboard buffer for the pop-up. The PC needs
    // 80 x 25: in a smaller terminal the wake waits, with a message, until it fits.
    if (services.WakePending()) {
      if (!terminal_.TooSmall()) {
        PrepareWake();
        return std::nullopt;
      }
      if (!std::exchange(wake_held_, true)) {
        TakeTerminalForDrawing();
        terminal_.Draw(pc_);
      }
    }
    TypeKeyboardBuffer();
    session_->SendInput();
    const std::int64_t now = MonotonicMs();
    if (!services.KeystrokesQueued()) {
      next_tick_.reset();
    } else if (!next_tick_) {
      next_tick_ = static_cast<double>(now) + kMsPerTick;
    }

    std::optional<std::int64_t> deadline;
    if (next_tick_) deadline = static_cast<std::int64_t>(std::ceil(*next_tick_));
    // The shell's output waits in its PTY while the terminal is behind, as without us, and while
    // Tambrix draws over the terminal (the history view, a wake held for a bigger terminal).
    const bool read_shell = !terminal_.Backlogged() && !history_.Active() && !wake_held_;
    std::array<pollfd, 2> extra{{
        {session_->pty().fd(),
         static_cast<short>((read_shell ? POLLIN : 0) | (session_->InputWaiting() ? POLLOUT : 0)), 0},
        {socket_ ? socket_->fd() : -1, POLLIN, 0},
    }};
    const TerminalHost::Turn turn = terminal_.Wait(pc_, extra, deadline);
    if (turn.end != 0) {
      ended_by_ = turn.end;  // the world ends: the swap file goes, the shell is hung up
      return 128 + turn.end;
    }

    // The console's shift state first: a key read in the same turn was pressed with it.
    if (turn.console_shift && terminal_.keyboard().FollowConsoleShift(pc_, *turn.console_shift)) {
      ShiftChanged(services);
    }
    if (turn.resized) FollowTerminalSize();
    if (turn.redraw) Redraw();
    for (const KeyEvent& event : turn.keys) HandleKey(services, event);
    if ((extra[0].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadShell()) return EndOfShell();
    if (turn.child_ended && session_->pty().PollExit()) return EndOfShell();
    if (extra[1].revents & POLLIN) AnswerCaller();
    RunTimer(services, MonotonicMs());
  }
}

// A key typed after the hot key, in the same breath, is for the pop-up, as it would be on the PC.
void SessionHost::HandleKey(ResidentServices& services, const KeyEvent& event) {
  const auto went = [&](const char* where) {
    terminal_.trace().Note("key", [&] { return KeyEventText(event) + " -> " + where; });
  };
  if (services.WakePending()) {
    went("the pop-up's keyboard buffer");
    terminal_.TakeKey(pc_, event);
    return;
  }
  if (!services.Armed()) {
    // A copy that disarmed is no longer there for the keyboard: the chord is the shell's too, so
    // that a copy started inside it gets its hot key.
    went("the shell (disarmed)");
    terminal_.keyboard().FollowShift(pc_, event);
    PassToShell(event);
    return;
  }
  if (event.kind == EventKind::kHotKeyChord) {
    // Ctrl+Alt+Space: Ctrl and Alt go down and up again around the space, which is swallowed.
    went("the hot key");
    FireHotKey(services, pc_.ShiftFlags() | shift::kCtrl | shift::kAlt);
    return;
  }
  if (terminal_.keyboard().FollowShift(pc_, event)) ShiftChanged(services);
  if (services.WakePending()) {
    went("the hot key (released alone)");
    return;
  }
  if (event.kind == EventKind::kPress || event.kind == EventKind::kRepeat) {
    if (!IsModifierKey(event.key)) held_hot_key_.OtherKeyPressed();
    const std::optional<Keystroke> key = BiosKeystroke(event);
    if (key && services.KeyPressed(*key)) {
      went("the hot key");
      return;  // a hot key with a scan code is swallowed
    }
  }
  if (const std::optional<int> step = HistoryStep(event, session_->screen().rows(), history_.Active())) {
    went("the scrollback view");
    ShowHistory(*step);
    return;
  }
  if (history_.Active() && LeavesHistory(event)) ShowLive();
  went("the shell");
  PassToShell(event);
}

void SessionHost::PassToShell(const KeyEvent& event) {
  PassKeyToShell(session_->key_encoder(), event, terminal_.tty().modes().keyboard_change());
}

// The history view takes the terminal's picture while it lasts; the PC's display stays the live
// screen underneath.
void SessionHost::ShowHistory(int step) {
  if (!history_.Active()) TakeTerminalForDrawing();
  history_.Move(session_->screen().scrollback(), step);
  if (history_.Active()) {
    terminal_.Draw(pc_);
  } else {
    ShowShellScreen();
  }
}

void SessionHost::ShowLive() {
  if (!history_.Active()) return;
  history_.Leave();
  ShowShellScreen();
}

void SessionHost::ShiftChanged(ResidentServices& services) {
  const std::uint8_t flags = pc_.ShiftFlags();
  if (held_hot_key_.ShiftChanged(flags, services.HotKeyHeldWith(flags))) {
    FireHotKey(services, held_hot_key_.held_flags());
  }
}

void SessionHost::FireHotKey(ResidentServices& services, std::uint8_t flags) {
  carry_printed_ = false;
  const std::uint8_t now = pc_.ShiftFlags();
  pc_.SetShiftFlags(flags);
  services.ShiftFlagsChanged();
  pc_.SetShiftFlags(now);
}

bool SessionHost::ReadShell() {
  const ShellSession::ReadResult result = session_->ReadShell(kReadBudget);
  PassShellOutput();
  return !result.closed;
}

// What the table passes of the shell's output goes to the terminal in the order the shell wrote
// it; the terminal draws it itself.
void SessionHost::PassShellOutput() {
  const std::string out = session_->screen().TakeForTerminal();
  if (!out.empty()) terminal_.tty().Write(out);
}

// The shell reads the PC's keyboard buffer: the timer puts the queued keystrokes there.
void SessionHost::TypeKeyboardBuffer() {
  while (const std::optional<Keystroke> key = pc_.PopKey()) {
    TypeBiosKeystroke(session_->key_encoder(), *key);
  }
}

void SessionHost::RunTimer(ResidentServices& services, std::int64_t now) {
  while (next_tick_ && *next_tick_ <= static_cast<double>(now) && !services.WakePending()) {
    services.TimerTick();
    TypeKeyboardBuffer();
    *next_tick_ += kMsPerTick;
  }
}

// What the shadow screen needs of the terminal: its own colours, for the shell's programs that ask
// for them, and the bytes that set Tambrix's own modes again after the shell's output touched
// them. Both are known once the terminal has answered (or not) at the start.
void SessionHost::TellScreenOfTerminal() {
  const TerminalModes& modes = terminal_.tty().modes();
  ShadowScreen& screen = session_->screen();
  screen.SetTerminalColours(modes.foreground(), modes.background());
  screen.SetOwnModes({.after_reset = modes.OwnModesAfterReset(), .keyboard = modes.KeyboardOnNewScreen()});
}

// Tambrix is about to draw over the shell's screen (the pop-up, the history view, the message
// of a terminal too small): the terminal is put into the state the renderer draws from, and the
// renderer told that it shows the shell's screen, which the terminal drew itself.
void SessionHost::TakeTerminalForDrawing() {
  const ShadowScreen& screen = session_->screen();
  terminal_.tty().NoteAlternateScreen(screen.AlternateScreen());
  // Where the terminal's cursor is not where the shadow screen has it, the two took a character
  // for different widths: the screen is drawn whole from the shadow screen, so that the capture
  // reads what the user sees and the restore puts back what was there.
  // A terminal that answered nothing at the start is not asked (the wait would hold every wake).
  const std::optional<CursorPosition> at =
      terminal_.tty().modes().answered() ? terminal_.AskCursorPosition() : std::nullopt;
  const CursorPosition shadow{screen.cursor().row + 1, screen.cursor().col + 1};
  terminal_.tty().Write(ShadowScreen::KnownState());
  if (at && *at != shadow) {
    const CursorPosition seen = *at;
    terminal_.trace().Note("screen", [&] {
      return "the terminal's cursor at " + std::to_string(seen.row) + ";" + std::to_string(seen.column) +
             ", the shadow screen's at " + std::to_string(shadow.row) + ";" + std::to_string(shadow.column) +
             ": drawn whole";
    });
    terminal_.Repaint();
  } else {
    terminal_.AssumeShown(screen.grid());
  }
}

// The shell's screen as the shadow screen has it, drawn where Tambrix drew over it (all of it
// after a resize), then every mode the shell had set given back to the terminal.
void SessionHost::ShowShellScreen() {
  if (!session_) return;
  terminal_.tty().NoteAlternateScreen(session_->screen().AlternateScreen());
  terminal_.Draw(pc_);
  terminal_.tty().Write(session_->screen().RestoreTerminal());
}

// The terminal was resized or given back after a stop: what it shows is redrawn from the shadow
// screen once (the history view's page, the message of a held wake, or the shell's screen).
void SessionHost::Redraw() {
  if (history_.Active() || wake_held_) {
    TakeTerminalForDrawing();
    terminal_.Draw(pc_);
  } else {
    ShowShellScreen();
  }
}

// A copy started in another terminal is not this session's business, though it may have found
// the socket in an environment inherited from this session's shell (a terminal window opened
// from inside it): the call passes on unanswered, and that copy installs its own.
void SessionHost::AnswerCaller() {
  std::optional<InstalledTestSocket::Call> call = socket_->Accept();
  if (!call) return;
  if (session_->pty().ControlsProcess(call->caller)) {
    services_->InstalledTestCall(call->regs, std::move(call->answer));
    carry_printed_ = services_->WakePending();
  } else {
    call->answer(call->regs);
  }
}

// The pop-up opens over the live screen as the shell has written it up to the wake, and the
// unload conditions are those of this moment.
void SessionHost::PrepareWake() {
  ShowLive();
  ReadShell();
  session_->SendInput();
  shell_first_at_wake_ = session_->pty().ShellInForeground();
  FollowTerminalSize();
  const ShadowScreen& screen = session_->screen();
  region_.MakeImage(screen.grid(), screen.cursor().row, screen.cursor().col, screen.CursorStyle(), pc_);
  transcript_.clear();
  // A wake held for a bigger terminal showed its message over the screen: the renderer knows it.
  if (!std::exchange(wake_held_, false)) TakeTerminalForDrawing();
  terminal_.tty().SetPopUpKeyboard(true);
  awake_ = true;
}

void SessionHost::Paint(const Pc& pc, Picture& picture) {
  if (!session_) {
    terminal_.PaintPc(pc, picture);
    return;
  }
  const ShadowScreen& screen = session_->screen();
  picture.shows_pc = awake_ || wake_held_;
  picture.alternate_screen = screen.AlternateScreen();
  if (awake_) {
    // No output is read while the program is awake: the shell's screen stays as it was.
    picture.grid = screen.grid();
    region_.Paint(pc, terminal_.truecolor(), picture.grid);
    picture.cursor = PcCursor(pc, region_.top(), region_.left());
  } else if (history_.Active()) {
    history_.Paint(screen.scrollback(), screen.grid(), picture);
  } else {
    picture.kept = &screen.grid();
    picture.cursor = {.row = screen.cursor().row,
                      .column = screen.cursor().col,
                      .visible = screen.CursorVisible(),
                      .style = screen.CursorStyle()};
  }
}

void SessionHost::FollowTerminalSize() {
  if (!session_) return;
  const TerminalSize size = terminal_.size();
  session_->Resize(size.rows, size.columns);
}

void SessionHost::CarryPrintedText() {
  if (std::exchange(carry_printed_, false)) ShowOnShellScreen(transcript_);
  transcript_.clear();
}

void SessionHost::ShowOnShellScreen(std::string_view cp437_text) {
  if (cp437_text.empty()) return;
  std::string text;
  for (const char byte : cp437_text) {
    if (byte == '\n') {
      text += "\r\n";
    } else {
      AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    }
  }
  session_->screen().Feed(text);
  PassShellOutput();
}

// The shell has ended, but what it wrote last may still wait in the PTY (a command's last lines
// when the shell ended right after it) and is shown before the session ends; a job it left
// running that still writes is not waited for.
int SessionHost::EndOfShell() {
  constexpr std::size_t kLastWords = 1 << 20;
  for (std::size_t read = 0; read < kLastWords;) {
    const ShellSession::ReadResult result = session_->ReadShell(kReadBudget);
    if (result.closed || result.bytes == 0) break;
    read += result.bytes;
  }
  PassShellOutput();
  return ShellStatus();
}

int SessionHost::ShellStatus() {
  Pty& pty = session_->pty();
  if (!pty.PollExit()) kill(pty.pid(), SIGHUP);  // its side closed, but it lingers
  return ExitCodeOf(pty.WaitExit());
}

void SessionHost::CallMultiplex(RegisterImage& regs) {
  CallInstalledTest(environment_(kSocketVariable).value_or(std::string()), regs);
}

// Tambrix hooked the terminal's keyboard (it is the terminal's foreground process) and the
// installed-test socket.
bool SessionHost::HooksStillOurs() {
  const bool socket_ours = !socket_ || socket_->StillOurs();
  return socket_ours && tcgetpgrp(terminal_.tty().in()) == getpgrp();
}

// On the PC the standard error device is the screen: the line goes where the shell's cursor is,
// and to the user's terminal again once it is theirs.
void SessionHost::ReportOnStandardError(std::string_view line) {
  if (session_) {
    ShowOnShellScreen(std::string(line) + '\n');
  } else {
    pc_.console().PrintLine(line);  // carried onto the shell's screen when it starts
  }
  standard_error_ += line;
  standard_error_ += '\n';
}

// The shell starts before the wait for the terminal's answers, so that its start-up and the wait
// overlap: its first prompt waits in the PTY until the banner is out.
bool SessionHost::ReportsModifierKeys() {
  Start();
  return terminal_.ReportsModifierKeys();
}

bool SessionHost::ReportsCtrlEnter() { return terminal_.tty().modes().reports_ctrl_enter(); }

void SessionHost::ReportAfterwards(std::string_view line) {
  standard_error_ += line;
  standard_error_ += '\n';
}

std::optional<std::string> SessionHost::ScreenText(int row, int first, int last) {
  if (!session_ || !awake_) return std::nullopt;
  return region_.Text(pc_, session_->screen().grid(), row, first, last);
}

int SessionHost::Leave() {
  awake_ = false;
  ShowShellScreen();
  socket_.reset();
  return RelayShell(terminal_, session_->pty(), session_->screen().modes());
}

}  // namespace tambrix
