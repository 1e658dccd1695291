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
#include "platform/session/key_to_shell.h"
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

KeyEvent CtrlAltSpace() {
  KeyEvent chord;
  chord.ch = U' ';
  chord.mods = mod::kCtrl | mod::kAlt;
  return chord;
}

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
  // Every line that scrolls off is kept until the terminal's history has it.
  session_->screen().KeepScrolledFrom(0);
  if (socket_) terminal_.WatchWhileAwake(socket_->fd(), [this] { AnswerCaller(); });
}

std::optional<int> SessionHost::RunAsleep(ResidentServices& services) {
  services_ = &services;
  Start();
  awake_ = false;
  CarryPrintedText();
  FollowTerminalSize();
  // The shell may have ended under the pop-up, its SIGCHLD taken by the awake loop; with a
  // background job still holding the PTY open no hang-up would ever tell.
  if (session_->pty().PollExit()) return EndOfShell();
  terminal_.keyboard().DropWaiting();
  held_hot_key_.Reset(pc_.ShiftFlags());
  dirty_ = true;  // the pop-up is gone: show the shell's screen
  next_tick_.reset();
  for (;;) {
    // Keys typed after the hot key wait in the keyboard buffer for the pop-up. The PC needs
    // 80 x 25: in a smaller terminal the wake waits, with a message, until it fits.
    if (services.WakePending()) {
      if (!terminal_.TooSmall()) {
        PrepareWake();
        return std::nullopt;
      }
      dirty_ |= !std::exchange(wake_held_, true);
    }
    TypeKeyboardBuffer();
    session_->SendInput();
    const std::int64_t now = MonotonicMs();
    if (dirty_) DrawFrame();
    if (!services.KeystrokesQueued()) {
      next_tick_.reset();
    } else if (!next_tick_) {
      next_tick_ = static_cast<double>(now) + kMsPerTick;
    }

    std::optional<std::int64_t> deadline;
    if (next_tick_) deadline = static_cast<std::int64_t>(std::ceil(*next_tick_));
    std::array<pollfd, 2> extra{{
        // The shell's output waits in its PTY while the terminal is behind, as without us.
        {session_->pty().fd(),
         static_cast<short>((terminal_.Backlogged() ? 0 : POLLIN) | (session_->InputWaiting() ? POLLOUT : 0)),
         0},
        {socket_ ? socket_->fd() : -1, POLLIN, 0},
    }};
    const TerminalHost::Turn turn = terminal_.Wait(pc_, extra, deadline);
    if (turn.end != 0) {
      ended_by_ = turn.end;  // the world ends: the swap file goes, the shell is hung up
      return 128 + turn.end;
    }

    // The console's shift state first: a key read in the same turn was pressed with it.
    if (turn.console_shift && terminal_.keyboard().FollowConsoleShift(pc_, *turn.console_shift))
      ShiftChanged(services);
    if (turn.resized) FollowTerminalSize();
    for (const KeyEvent& event : turn.keys) HandleKey(services, event);
    dirty_ |= turn.redraw;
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
    SendKeyToShell(session_->key_encoder(), event.kind == EventKind::kHotKeyChord ? CtrlAltSpace() : event);
    echo_awaited_ = true;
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
  if (const std::optional<int> step = HistoryStep(event, session_->screen().rows())) {
    went("the scrollback view");
    ShowHistory(*step);
    return;
  }
  if (history_.Active() && LeavesHistory(event)) ShowLive();
  went("the shell");
  SendKeyToShell(session_->key_encoder(), event);
  echo_awaited_ = true;
}

// The history view takes the terminal's picture while it lasts; the PC's display stays the live
// screen underneath.
void SessionHost::ShowHistory(int step) {
  history_.Move(session_->screen().scrollback(), step);
  dirty_ = true;
}

void SessionHost::ShowLive() {
  if (!history_.Active()) return;
  history_.Leave();
  dirty_ = true;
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
  if (result.bytes > 0) {
    dirty_ = true;
    draw_now_ |= std::exchange(echo_awaited_, false);
  }
  // Under a flood, lines the terminal has not had yet go to its history once an eighth of the
  // scrollback's room waits, however soon after the last frame: the scrollback keeps them until
  // then, beyond its room, and a flood's peak of memory stays small.
  const Scrollback& scrolled = session_->screen().scrollback();
  draw_now_ |= scrolled.pushed() - scrolled_shown_ >= scrolled.capacity() / 8;
  if (session_->screen().TakeBells() > 0) bell_ = dirty_ = true;
  return !result.closed;
}

// The shell reads the PC's keyboard buffer: the timer puts the queued keystrokes there.
void SessionHost::TypeKeyboardBuffer() {
  while (const std::optional<Keystroke> key = pc_.PopKey()) {
    TypeBiosKeystroke(session_->key_encoder(), *key);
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
  const ShellRequests& requests = session_->screen().requests();
  if (requests.title != requests_shown_.title || requests.icon_name != requests_shown_.icon_name) {
    terminal_.SetTitles(requests.title, requests.icon_name);
    requests_shown_ = requests;
  }
  terminal_.SetMouse(requests.mouse);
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
  const ShellScreen& screen = session_->screen();
  region_.MakeImage(screen.grid(), screen.cursor().row, screen.cursor().col, screen.CursorStyle(), pc_);
  transcript_.clear();
  awake_ = true;
  wake_held_ = false;
  // The pop-up takes no mouse; the shell's reporting comes back with it.
  terminal_.SetMouse(VTERM_PROP_MOUSE_NONE);
}

void SessionHost::Paint(const Pc& pc, Picture& picture) {
  if (!session_) {
    terminal_.PaintPc(pc, picture);
    return;
  }
  const ShellScreen& screen = session_->screen();
  picture.shows_pc = awake_ || wake_held_;
  if (awake_) {
    // No output is read while the program is awake: nothing scrolls off meanwhile.
    picture.grid = screen.grid();
    picture.alternate_screen = screen.AlternateScreen();
    picture.scrolled_off = 0;
    region_.Paint(pc, terminal_.truecolor(), picture.grid);
    picture.cursor = PcCursor(pc, region_.top(), region_.left());
  } else if (history_.Active()) {
    picture.alternate_screen = false;
    picture.scrolled_off = 0;
    history_.Paint(screen.scrollback(), screen.grid(), picture);
  } else {
    PaintShellScreen(screen, scrolled_shown_, picture);
    // The lines this picture sends are kept until the renderer has written them.
    picture.rendered = [this] { session_->screen().KeepScrolledFrom(scrolled_shown_); };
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
  dirty_ = true;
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
  draw_now_ = true;
  DrawFrame();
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
  terminal_.Draw(pc_);
  socket_.reset();
  return RelayShell(terminal_, session_->pty());
}

}  // namespace tambrix
