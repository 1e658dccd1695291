#include "platform/terminal/terminal_host.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/pc.h"
#include "platform/terminal/key_event_text.h"
#include "platform/terminal/linux_console.h"
#include "platform/terminal/pc_picture.h"

namespace tambrix {
namespace {

// The Linux console sends nothing for Ctrl and Alt alone; its shift state is asked this often.
constexpr std::int64_t kConsolePollMs = 30;
constexpr std::size_t kMaxExtraWatches = 6;
constexpr std::uint8_t kColourTextMode = 3;
constexpr std::uint8_t kMonochromeTextMode = 7;
// How long start-up waits for the terminal's answers. Terminals answer at once, and the answer to
// the device attributes, asked last, ends the wait; this is for a terminal that answers nothing,
// which should not hold the shell's first prompt back noticeably. Answers that come later (a
// slow link) are still taken as answers, never as keys.
constexpr std::int64_t kAnswerWaitMs = 100;
constexpr std::size_t kReadSize = 4096;

}  // namespace

TerminalOptions TerminalOptionsFrom(const Environment& environment) {
  const std::optional<std::string> colorterm = environment("COLORTERM");
  return TerminalOptions{.truecolor = TruecolorTerminal(colorterm ? colorterm->c_str() : nullptr)};
}

void PowerOn(Pc& pc, const Environment& environment) {
  const std::optional<std::string> no_colour = environment("NO_COLOR");
  pc.SetVideoMode(no_colour && !no_colour->empty() ? kMonochromeTextMode : kColourTextMode);
  pc.console().SetColour(7, 0);
  pc.console().ClearScreen();
  pc.console().Locate(1, 1);
}

std::int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TerminalHost::TerminalHost(Tty& tty, TerminalOptions options, Trace& trace)
    : tty_(tty),
      options_(options),
      trace_(trace),
      decoder_(tty.EraseChar(), options.escape_timeout_ms),
      sound_(tty.in()),
      renderer_(RendererOptions{}),
      clock_start_(MonotonicMs()) {}

void TerminalHost::Enter() {
  if (tty_.entered()) return;
  if (!tty_.modes().asked()) decoder_.ExpectCursorReport();
  tty_.Enter();
  size_ = tty_.Size();
  renderer_.SetTerminalSize(size_.rows, size_.columns);
  renderer_.Invalidate();
  linux_console_ = LinuxConsoleShiftFlags(tty_.in()).has_value();
  sound_.set_linux_console(linux_console_);
}

bool TerminalHost::ReportsModifierKeys() {
  Enter();
  AwaitAnswers();
  const bool reported = decoder_.KittyReportsAllKeys() || linux_console_;
  trace_.Note("terminal", [&] {
    std::string text =
        tty_.modes().answered() ? "" : "no answer within the wait: " + tty_.modes().Summary() + "; ";
    if (linux_console_) text += "a Linux console; ";
    return text +
           (reported ? "hot key: Ctrl and Alt held alone, or Ctrl+Alt+Space" : "hot key: Ctrl+Alt+Space");
  });
  return reported;
}

void TerminalHost::AwaitAnswers() {
  ReadAnswersUntil([this] { return tty_.modes().answered(); });
}

void TerminalHost::ReadAnswersUntil(const std::function<bool()>& done) {
  const std::int64_t give_up = MonotonicMs() + kAnswerWaitMs;
  for (std::int64_t now = MonotonicMs(); !done() && now < give_up; now = MonotonicMs()) {
    pollfd in{tty_.in(), POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(give_up - now)) <= 0) continue;
    char buffer[kReadSize];
    const ssize_t got = read(tty_.in(), buffer, sizeof buffer);
    if (got <= 0) return;  // the next turn finds out what became of the terminal
    CollectKeys(decoder_.Feed({buffer, static_cast<std::size_t>(got)}, MonotonicMs()), held_keys_);
  }
}

std::optional<CursorPosition> TerminalHost::AskCursorPosition() {
  // Asked behind everything written so far, so the answer is where that output left it.
  tty_.Drain();
  tty_.TakeCursorReport();
  decoder_.ExpectCursorReport();
  tty_.Write("\x1b[6n");
  std::optional<CursorPosition> report;
  ReadAnswersUntil([&] { return (report = tty_.TakeCursorReport()).has_value(); });
  return report;
}

void TerminalHost::Draw(const Pc& pc) {
  Enter();
  frame_due_ = false;
  frame_.clear();
  picture_.kept = nullptr;
  if (painter_) {
    painter_(pc, picture_);
  } else {
    PaintPc(pc, picture_);
  }
  pc_shown_ = picture_.shows_pc;
  if (picture_.alternate_screen != tty_.modes().alternate_screen()) {
    tty_.SwitchScreen(picture_.alternate_screen);
    renderer_.Invalidate();
  }
  if (!screen_taken_ && !tty_.modes().alternate_screen()) {
    // What was above the cursor goes into the history; the answer counts rows from 1.
    const std::optional<int> row = tty_.modes().start_cursor_row();
    renderer_.TakeOverScreen(row ? std::optional<int>(*row - 1) : std::nullopt, frame_);
    screen_taken_ = true;
  }
  renderer_.Render(picture_, frame_);
  if (frame_.empty()) return;
  // Only a frame that was sent counts for the frame cap: output that changed nothing on the
  // screen (a mode the shell sets before its first prompt) must not hold the next frame back.
  last_frame_ms_ = MonotonicMs();
  tty_.Write(frame_);
  // A flood's frames are large; their memory is not kept for the quiet that follows.
  if (frame_.capacity() > kKeptFrameCapacity) frame_ = std::string();
}

void TerminalHost::PaintPc(const Pc& pc, Picture& picture) const {
  picture.grid.Resize(size_.rows, size_.columns, Cell{});
  tambrix::PaintPc(pc, options_.truecolor, picture.grid);
  picture.cursor = PcCursor(pc, 0, 0);
  picture.shows_pc = true;
  picture.alternate_screen = options_.own_screen;
}

void TerminalHost::DrawPaced(const Pc& pc) {
  if (MonotonicMs() >= last_frame_ms_ + kFrameIntervalMs) {
    Draw(pc);
  } else {
    frame_due_ = true;
  }
}

void TerminalHost::Bell() { tty_.Write("\a"); }

void TerminalHost::Idle(Pc& pc) {
  Enter();
  if (keyboard_.FeedWaiting(pc)) return;
  DrawPaced(pc);
  while (!AwakeTurn(pc, std::nullopt)) {}
}

bool TerminalHost::AwakeTurn(Pc& pc, std::optional<std::int64_t> deadline_ms) {
  std::array<pollfd, kMaxExtraWatches> fds{};
  const std::size_t count = std::min(awake_watches_.size(), fds.size());
  for (std::size_t i = 0; i < count; ++i) fds[i] = {awake_watches_[i].fd, POLLIN, 0};
  const Turn turn = Wait(pc, std::span(fds.data(), count), deadline_ms);
  if (turn.end != 0) throw EndRequested{turn.end};
  for (std::size_t i = 0; i < count; ++i) {
    if (fds[i].revents != 0) awake_watches_[i].ready();
  }
  bool changed = turn.redraw;
  for (const KeyEvent& event : turn.keys) {
    trace_.Note("key", [&] { return KeyEventText(event) + " -> the program's keyboard buffer"; });
    TakeKey(pc, event);
    changed = true;
  }
  if (turn.console_shift) changed |= keyboard_.FollowConsoleShift(pc, *turn.console_shift);
  return changed;
}

void TerminalHost::Delay(Pc& pc, double ticks) { Pause(pc, ticks); }

// Between frames, so that no frame's sequences are cut in two.
void TerminalHost::SendToTerminal(Pc& /*pc*/, std::string_view bytes) {
  Enter();
  tty_.Write(bytes);
}

// Tones of a tick or more ring the terminal's bell; the short clicks of the choice list's edges
// and the printer's chirp would only make a bell ring on every arrow key, so they pass in
// silence. A Linux console plays the real tone.
void TerminalHost::Tone(Pc& pc, int hertz, double ticks) {
  Enter();
  const bool sounding = sound_.StartTone(hertz);
  if (!sounding && ticks >= 1) Bell();
  Pause(pc, ticks);
  if (sounding) sound_.StopTone();
}

void TerminalHost::Pause(Pc& pc, double ticks) {
  Enter();
  DrawPaced(pc);
  const std::int64_t deadline = MonotonicMs() + std::llround(std::max(ticks, 0.0) * kMsPerTick);
  while (MonotonicMs() < deadline) {
    if (AwakeTurn(pc, deadline)) DrawPaced(pc);
  }
}

CivilDate TerminalHost::Today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TerminalHost::Turn TerminalHost::Wait(Pc& pc, std::span<pollfd> extra,
                                      std::optional<std::int64_t> deadline_ms) {
  Turn turn;
  std::optional<std::int64_t> until = deadline_ms;
  const auto earliest = [&until](std::optional<std::int64_t> at) {
    if (at && (!until || *at < *until)) until = at;
  };
  earliest(decoder_.Deadline());
  if (linux_console_) earliest(next_console_poll_);
  if (frame_due_) earliest(last_frame_ms_ + kFrameIntervalMs);

  std::array<pollfd, 3 + kMaxExtraWatches> fds{};
  fds[0] = {tty_.in(), POLLIN, 0};
  fds[1] = {signals_.fd(), POLLIN, 0};
  // The terminal's room for what is queued for it.
  fds[2] = {tty_.queued() > 0 ? tty_.out() : -1, POLLOUT, 0};
  const std::size_t count = std::min(extra.size(), kMaxExtraWatches);
  for (std::size_t i = 0; i < count; ++i) fds[3 + i] = {extra[i].fd, extra[i].events, 0};
  std::int64_t now = MonotonicMs();
  const int timeout = until ? static_cast<int>(std::clamp<std::int64_t>(*until - now, 0, INT_MAX)) : -1;
  if (poll(fds.data(), 3 + count, timeout) < 0) {
    for (pollfd& fd : fds) fd.revents = 0;  // interrupted: nothing is ready
  }
  now = MonotonicMs();
  for (std::size_t i = 0; i < count; ++i) extra[i].revents = fds[3 + i].revents;
  if (fds[2].revents != 0) tty_.Flush();

  if (fds[1].revents & POLLIN) HandleSignals(turn);
  // Keys typed while the terminal was too small to show what they act on come once it fits.
  std::vector<KeyEvent>& keys = HoldsKeys() ? held_keys_ : turn.keys;
  const std::size_t held_before = held_keys_.size();
  if (!HoldsKeys()) turn.keys = std::exchange(held_keys_, {});
  if (fds[0].revents != 0) {
    ReadTerminal(now, keys);
  } else {
    CollectKeys(decoder_.Expire(now), keys);
  }
  // Pointer and focus reports are about a screen that is not shown: they are not kept for later.
  std::erase_if(held_keys_, [](const KeyEvent& event) {
    return event.kind == EventKind::kMouse || event.kind == EventKind::kFocusIn ||
           event.kind == EventKind::kFocusOut;
  });
  if (HoldsKeys() && held_keys_.size() > held_before) {
    trace_.Note("key", [&] {
      return std::to_string(held_keys_.size() - held_before) +
             " held: the terminal is smaller than the screen";
    });
  }
  if (held_keys_.size() > PcKeyboard::kQueueSize) {
    held_keys_.resize(PcKeyboard::kQueueSize);
    SoundBeep();
  }
  if (linux_console_ && !HoldsKeys() && (now >= next_console_poll_ || !turn.keys.empty())) {
    turn.console_shift = LinuxConsoleShiftFlags(tty_.in());
    next_console_poll_ = now + kConsolePollMs;
  }
  if (frame_due_ && now >= last_frame_ms_ + kFrameIntervalMs) Draw(pc);
  SyncTicks(pc);
  return turn;
}

void TerminalHost::ReadTerminal(std::int64_t now, std::vector<KeyEvent>& keys) {
  char buffer[kReadSize];
  const ssize_t got = read(tty_.in(), buffer, sizeof buffer);
  if (got > 0) {
    CollectKeys(decoder_.Feed({buffer, static_cast<std::size_t>(got)}, now), keys);
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal has gone: end as a hang-up ends us, with the terminal's modes put back.
    raise(SIGHUP);
  }
}

// Keys go on to `keys`; the terminal's answers to our questions go to its modes.
void TerminalHost::CollectKeys(std::vector<KeyEvent> events, std::vector<KeyEvent>& keys) {
  for (KeyEvent& event : events) {
    if (event.kind == EventKind::kReport || event.kind == EventKind::kKeyboardFlags) {
      trace_.Note("terminal", [&] {
        return "answer " + (event.kind == EventKind::kReport
                                ? EscapedBytes(event.text)
                                : "kitty keyboard flags " + std::to_string(event.value));
      });
      const bool answered_before = tty_.modes().answered();
      tty_.TakeAnswer(event);
      if (!answered_before && tty_.modes().answered())
        trace_.Note("terminal", [&] { return tty_.modes().Summary(); });
      renderer_.SetSynchronizedOutput(tty_.modes().synchronized_output());
      renderer_.SetOwnCursorStyle(tty_.modes().own_cursor_style());
    } else {
      keys.push_back(std::move(event));
    }
  }
}

void TerminalHost::HandleSignals(Turn& turn) {
  SignalWatch::Caught caught = signals_.Take();
  const bool entered = tty_.entered();
  if (caught.stop) {
    // Stopped from outside (Ctrl+Z reaches the shell, not us): the terminal is the user's
    // again until we continue.
    tty_.Leave();
    raise(SIGSTOP);
    const SignalWatch::Caught later = signals_.Take();
    caught.resized |= later.resized;
    caught.child |= later.child;
    caught.end = later.end != 0 ? later.end : caught.end;
    caught.continued = true;
  }
  if (caught.continued && entered) {
    // Whoever had the terminal meanwhile may have changed its modes and screen.
    tty_.Leave();
    tty_.Enter();
    renderer_.Invalidate();
    caught.resized = true;
  }
  if (caught.resized) {
    size_ = tty_.Size();
    renderer_.SetTerminalSize(size_.rows, size_.columns);
    renderer_.Invalidate();
    turn.redraw = true;
    turn.resized = true;
  }
  turn.child_ended = caught.child;
  if (caught.child && child_ended_) child_ended_();
  turn.end = caught.end;
}

void TerminalHost::EndBy(int signal) {
  tty_.Leave();
  SignalWatch::EndBy(signal);
}

void TerminalHost::SyncTicks(Pc& pc) {
  const auto due = static_cast<std::uint32_t>(static_cast<double>(MonotonicMs() - clock_start_) / kMsPerTick);
  if (due > ticks_given_) pc.AdvanceTicks(due - ticks_given_);
  ticks_given_ = std::max(ticks_given_, due);
}

void TerminalHost::TakeKey(Pc& pc, const KeyEvent& event) {
  keyboard_.Take(pc, event);
  if (keyboard_.TakeOverflow()) SoundBeep();
}

void TerminalHost::SoundBeep() {
  if (!sound_.Beep()) Bell();
}

void TerminalHost::WatchWhileAwake(int fd, std::function<void()> ready) {
  awake_watches_.push_back({fd, std::move(ready)});
}

}  // namespace tambrix
