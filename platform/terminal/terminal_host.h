#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "platform/pc.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pc_keyboard.h"
#include "platform/terminal/pc_picture.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/signal_watch.h"
#include "platform/terminal/terminal_sound.h"
#include "platform/terminal/tty.h"
#include "platform/timer_clock.h"
#include "platform/trace.h"

namespace tambrix {

struct TerminalOptions {
  bool truecolor = false;  // the exact CGA palette as 24-bit colour
  int escape_timeout_ms = KeyDecoder::kDefaultEscapeTimeoutMs;
  // The PC has the terminal's alternate screen to itself, as full-screen programs do (tambcfg);
  // otherwise pictures go on the main screen, after what it showed has gone into its history.
  bool own_screen = true;
};

// COLORTERM says whether the terminal takes 24-bit colour.
TerminalOptions TerminalOptionsFrom(const Environment& environment);

// The PC as a fresh terminal screen leaves it: blank, light grey on black, the cursor at the
// top; NO_COLOR asks for the monochrome adapter (video mode 7).
void PowerOn(Pc& pc, const Environment& environment);

// Milliseconds on a clock that only goes forward.
std::int64_t MonotonicMs();

// Thrown out of the awake program's waits when a signal asks the process to end. The program's
// own state cannot be saved at that moment, but what it holds on the host is put away as the
// exception passes (its swap file, its installed-test socket, its shell's PTY); the catcher
// puts the terminal back and ends the process by the signal.
struct EndRequested {
  int signal;
};

// The emulated PC on the user's real terminal, for both programs: the PC's display shown on the
// terminal, the terminal's keys turned into BIOS keystrokes and shift flags, tones and pauses.
// It runs one event loop turn at a time (Wait); the awake program's Idle and Delay run it here,
// and the resident program's sleeping side (SessionHost) runs it with the session's descriptors
// added.
class TerminalHost : public Host {
 public:
  TerminalHost(Tty& tty, TerminalOptions options, Trace& trace);

  void Idle(Pc& pc) override;
  void Delay(Pc& pc, double ticks) override;
  void Tone(Pc& pc, int hertz, double ticks) override;
  CivilDate Today() const override;
  void SendToTerminal(Pc& pc, std::string_view bytes) override;

  // Takes the terminal over (raw input, our modes) the first time something is to be shown, so
  // a program that ends before that leaves it untouched.
  void Enter();
  // Whether the terminal reports Ctrl and Alt pressed and released on their own (the kitty
  // protocol's all-keys mode, or the Linux console's shift state), so that holding them is a
  // hot key; elsewhere only chords reach us. Takes the terminal over and waits (a short while at
  // most) for its answers to our questions.
  bool ReportsModifierKeys();
  Tty& tty() { return tty_; }
  SignalWatch& signals() { return signals_; }
  Trace& trace() { return trace_; }

  // At most one frame per kFrameIntervalMs, so that a flood of changes (a shell's output, a
  // held key) costs the terminal no more than it can show.
  static constexpr std::int64_t kFrameIntervalMs = 16;
  static constexpr std::size_t kBacklogBytes = 256 * 1024;
  static constexpr std::size_t kKeptFrameCapacity = 64 * 1024;

  // Brings the terminal up to date with the picture in one write; nothing when it shows it
  // already.
  void Draw(const Pc& pc);
  // The same within the frame cap: at once when the last frame is old enough, else the turn of
  // Wait at which it is due draws what the picture shows then.
  void DrawPaced(const Pc& pc);
  // What the terminal is to show: the painter fills the picture (the shell's screen, the PC's
  // over part of it); without one, the PC's display in the top-left corner of a blank screen.
  using Painter = std::function<void(const Pc&, Picture&)>;
  void SetPainter(Painter painter) { painter_ = std::move(painter); }
  // Fills picture with the PC's display in the top-left corner of a blank screen of the terminal's size.
  void PaintPc(const Pc& pc, Picture& picture) const;
  // The terminal shows `shown`, drawn by itself: the next frame costs what differs from it.
  void AssumeShown(const CellGrid& shown) { renderer_.Assume(shown); }
  // Forget what the terminal shows: the next frame draws every cell.
  void Repaint() { renderer_.Invalidate(); }
  // Asks the terminal where its cursor stands, after all that was written to it; nothing when it
  // does not answer within a short while. Keys read meanwhile wait for the next turn.
  std::optional<CursorPosition> AskCursorPosition();
  void Bell();
  TerminalSize size() const { return size_; }
  bool truecolor() const { return options_.truecolor; }

  // What one turn of the event loop brought.
  struct Turn {
    std::vector<KeyEvent> keys;                 // keys, pastes and the hot-key chord, in order
    std::optional<std::uint8_t> console_shift;  // on a Linux console: the shift flags now
    bool child_ended = false;                   // SIGCHLD
    int end = 0;                                // a signal that asks the process to end
    bool redraw = false;                        // the terminal was resized or given back to us
    bool resized = false;                       // the terminal has a new size
  };
  // Waits until the terminal sends something, a signal comes, one of `extra` is ready (their
  // revents are filled in) or `deadline_ms` passes, then handles what came. Also draws a paced
  // frame that has come due and keeps the PC's tick count in step with the clock.
  Turn Wait(Pc& pc, std::span<pollfd> extra, std::optional<std::int64_t> deadline_ms);

  // The PC's keyboard: its shift flags, and the keys waiting for its buffer.
  PcKeyboard& keyboard() { return keyboard_; }
  // A key event for the awake program, the beep sounded where keys had to be dropped.
  void TakeKey(Pc& pc, const KeyEvent& event);
  // More is queued for the terminal than it should be given before it takes some: whoever
  // writes to it (the shell's output, drawn) waits.
  bool Backlogged() const { return tty_.queued() > kBacklogBytes; }
  // The terminal is smaller than the PC's screen.
  bool TooSmall() const { return TooSmallForPc(size_.rows, size_.columns); }
  // The picture shows the PC, and the terminal is too small for it: a message shows instead and
  // keys wait.
  bool HoldsKeys() const { return pc_shown_ && TooSmall(); }

  // Puts the terminal back and ends the process by `signal`.
  [[noreturn]] void EndBy(int signal);

  // A descriptor to serve while the program is awake (the installed-test socket).
  void WatchWhileAwake(int fd, std::function<void()> ready);
  // What to do whenever a child process has ended, awake or asleep (collect the print commands
  // of dropped jobs).
  void OnChildEnded(std::function<void()> ended) { child_ended_ = std::move(ended); }

 private:
  void HandleSignals(Turn& turn);
  void ReadTerminal(std::int64_t now, std::vector<KeyEvent>& keys);
  void CollectKeys(std::vector<KeyEvent> events, std::vector<KeyEvent>& keys);
  void SyncTicks(Pc& pc);
  // Reads the terminal's answers until they are all in, or a while has passed; keys read
  // meanwhile wait for the next turn.
  void AwaitAnswers();
  void ReadAnswersUntil(const std::function<bool()>& done);
  // The standard beep, without pausing the program: the terminal's bell, or a real tone on a
  // Linux console.
  void SoundBeep();
  // One turn for the awake program: its keys taken in, the awake watches served. True when
  // something came that the program may want to look at.
  bool AwakeTurn(Pc& pc, std::optional<std::int64_t> deadline_ms);
  // Shows the display and lets `ticks` pass, taking keys in; for Delay and Tone.
  void Pause(Pc& pc, double ticks);

  Tty& tty_;
  TerminalOptions options_;
  Trace& trace_;
  KeyDecoder decoder_;
  PcKeyboard keyboard_;
  TerminalSound sound_;
  Renderer renderer_;
  SignalWatch signals_;
  bool linux_console_ = false;
  std::int64_t next_console_poll_ = 0;
  std::int64_t clock_start_;
  std::uint32_t ticks_given_ = 0;
  // Key events read while the terminal was too small, or while waiting for its answers.
  std::vector<KeyEvent> held_keys_;
  struct AwakeWatch {
    int fd;
    std::function<void()> ready;
  };
  std::vector<AwakeWatch> awake_watches_;
  std::function<void()> child_ended_;
  TerminalSize size_{Pc::kRows, Pc::kColumns};
  std::string frame_;
  Picture picture_;
  Painter painter_;
  bool pc_shown_ = true;       // the last picture showed the PC
  bool screen_taken_ = false;  // the main screen's old contents are in its history
  std::int64_t last_frame_ms_ = 0;
  bool frame_due_ = false;
};

}  // namespace tambrix
