#include "platform/session/session_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <utility>

#include "platform/pc.h"
#include "platform/resident_services.h"
#include "platform/session/relay.h"
#include "platform/session/shell_keys.h"
#include "platform/session/typed_keystrokes.h"
#include "platform/terminal/bios_keys.h"
#include "platform/terminal/key_event_text.h"
#include "platform/terminal/terminal_host.h"
#include "platform/timer_clock.h"

namespace tambrix {
namespace {

// How much of the shell's output one turn of the loop takes, so that keys and frames keep
// coming under a flood.
constexpr std::size_t kReadBudget = 64 * 1024;

KeyEvent CtrlAltSpace() {
  KeyEvent chord;
  chord.ch = U' ';
  chord.mods = mod::kCtrl | mod::kAlt;
  return chord;
}

}  // namespace

SessionHost::SessionHost(TerminalHost& terminal, Pc& pc, Environment environment)
    : terminal_(terminal), pc_(pc), environment_(std::move(environment)) {}

void SessionHost::Start() {
  if (session_) return;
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
  // Set even when empty, so a copy started in this shell never calls an outer session.
  options.environment = {{kSocketVariable, socket_ ? socket_->path() : std::string()}};
  options.modes = terminal_.tty().saved_modes();
  session_.emplace(pc_, options);
  if (socket_) terminal_.WatchWhileAwake(socket_->fd(), [this] { AnswerCaller(); });
}

std::optional<int> SessionHost::RunAsleep(ResidentServices& services) {
  services_ = &services;
  Start();
  // The shell may have ended under the pop-up, its SIGCHLD taken by the awake loop; with a
  // background job still holding the PTY open no hang-up would ever tell.
  if (session_->pty().PollExit()) return ShellStatus();
  terminal_.DropQueuedKeys();
  held_hot_key_.Reset(pc_.ShiftFlags());
  dirty_ = true;  // the pop-up has put the shell's screen back: show it
  next_tick_.reset();
  for (;;) {
    // Keys typed after the hot key wait in the keyboard buffer for the pop-up.
    if (services.WakePending()) {
      PrepareWake();
      return std::nullopt;
    }
    TypeKeyboardBuffer();
    session_->SendInput();
    const std::int64_t now = MonotonicMs();
    if (dirty_) DrawFrame();
    if (services.QueuedBytes().empty()) {
      next_tick_.reset();
    } else if (!next_tick_) {
      next_tick_ = static_cast<double>(now) + kMsPerTick;
    }

    std::optional<std::int64_t> deadline;
    if (next_tick_) deadline = static_cast<std::int64_t>(std::ceil(*next_tick_));
    std::array<pollfd, 2> extra{{
        {session_->pty().fd(), static_cast<short>(POLLIN | (session_->InputWaiting() ? POLLOUT : 0)), 0},
        {socket_ ? socket_->fd() : -1, POLLIN, 0},
    }};
    const TerminalHost::Turn turn = terminal_.Wait(pc_, extra, deadline);
    if (turn.end != 0) {
      ended_by_ = turn.end;  // the world ends: the swap file goes, the shell is hung up
      return 128 + turn.end;
    }

    // The console's shift state first: a key read in the same turn was pressed with it.
    if (turn.console_shift && terminal_.FollowConsoleShift(pc_, *turn.console_shift)) ShiftChanged(services);
    for (const KeyEvent& event : turn.keys) HandleKey(services, event);
    dirty_ |= turn.redraw;
    if ((extra[0].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadShell()) return ShellStatus();
    if (turn.child_ended && session_->pty().PollExit()) return ShellStatus();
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
    terminal_.FollowShift(pc_, event);
    SendToShell(session_->keyboard(), event.kind == EventKind::kHotKeyChord ? CtrlAltSpace() : event);
    echo_awaited_ = true;
    return;
  }
  if (event.kind == EventKind::kHotKeyChord) {
    // Ctrl+Alt+Space: Ctrl and Alt go down and up again around the space, which is swallowed.
    went("the hot key");
    FireHotKey(services, pc_.ShiftFlags() | shift::kCtrl | shift::kAlt);
    return;
  }
  if (terminal_.FollowShift(pc_, event)) ShiftChanged(services);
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
  if (const std::optional<int> step = HistoryStep(event)) {
    went("the scrollback view");
    ShowHistory(*step);
    return;
  }
  if (history_.Active() && LeavesHistory(event)) ShowLive();
  went("the shell");
  SendToShell(session_->keyboard(), event);
  echo_awaited_ = true;
}

// The history view takes the terminal's picture while it lasts; the PC's display stays the live
// screen underneath.
void SessionHost::ShowHistory(int step) {
  const Scrollback& scrollback = session_->screen().scrollback();
  history_.Move(scrollback, step);
  if (history_.Active()) {
    terminal_.ShowView([this, &scrollback](const Pc& pc) { return history_.Frame(scrollback, pc); });
  } else {
    terminal_.ShowView(nullptr);
  }
  dirty_ = true;
}

void SessionHost::ShowLive() {
  if (!history_.Active()) return;
  history_.Leave();
  terminal_.ShowView(nullptr);
  dirty_ = true;
}

void SessionHost::ShiftChanged(ResidentServices& services) {
  const std::uint8_t flags = pc_.ShiftFlags();
  if (held_hot_key_.ShiftChanged(flags, services.HotKeyHeldWith(flags))) {
    FireHotKey(services, held_hot_key_.held_flags());
  }
}

void SessionHost::FireHotKey(ResidentServices& services, std::uint8_t flags) {
  const std::uint8_t now = pc_.ShiftFlags();
  pc_.SetShiftFlags(flags);
  services.ShiftFlagsChanged();
  pc_.SetShiftFlags(now);
}

bool SessionHost::ReadShell() {
  const ShellSession::ReadResult result = session_->ReadShell(kReadBudget);
  if (result.bytes > 0) {
    dirty_ = true;
    draw_now_ |= std::exchange(echo_awaited_, false);
  }
  if (session_->screen().TakeBells() > 0) bell_ = dirty_ = true;
  return !result.closed;
}

// The shell reads the PC's keyboard buffer: the timer puts the queued keystrokes there.
void SessionHost::TypeKeyboardBuffer() {
  while (const std::optional<Keystroke> key = pc_.PopKey()) {
    TypeKeystroke(session_->keyboard(), *key);
    echo_awaited_ = true;
  }
}

void SessionHost::RunTimer(ResidentServices& services, std::int64_t now) {
  while (next_tick_ && *next_tick_ <= static_cast<double>(now) && !services.WakePending()) {
    services.TimerTick();
    TypeKeyboardBuffer();
    *next_tick_ += kMsPerTick;
  }
}

void SessionHost::DrawFrame() {
  if (std::exchange(bell_, false)) terminal_.Bell();
  // The frame cap keeps a flood from costing the terminal more than it shows; an echo is drawn
  // at once, however soon after the last frame.
  if (std::exchange(draw_now_, false)) {
    terminal_.Draw(pc_);
  } else {
    terminal_.DrawPaced(pc_);
  }
  dirty_ = false;
}

// A copy started in another terminal is not this session's business, though it may have found
// the socket in an environment inherited from this session's shell (a terminal window opened
// from inside it): the call passes on unanswered, and that copy installs its own.
void SessionHost::AnswerCaller() {
  std::optional<InstalledTestSocket::Call> call = socket_->Accept();
  if (!call) return;
  if (session_->pty().ControlsProcess(call->caller)) {
    services_->InstalledTestCall(call->regs, std::move(call->answer));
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
  pc_.console().PrintLine(line);
  dirty_ = true;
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

int SessionHost::Leave() {
  terminal_.Draw(pc_);
  socket_.reset();
  return RelayShell(terminal_, session_->pty());
}

}  // namespace tambrix
