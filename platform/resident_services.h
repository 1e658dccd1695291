#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keystroke.h"
#include "platform/swap_file.h"
#include "platform/trace.h"

namespace tambrix {

class DosFiles;
class Pc;
class ResidentHost;

// The registers passed to and from a software interrupt.
struct RegisterImage {
  std::uint16_t flags = 0;
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t bp = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
  friend bool operator==(const RegisterImage&, const RegisterImage&) = default;
};

enum class WakeReason {
  kHotKey,
  kInstalledTestCall,
  // Not a wake: the world ended while the program slept (the session's shell exited), and the
  // program ends with ExitStatus().
  kWorldEnded,
};

// The services that let the program live as a resident: the hot key, the installed-test code,
// sleeping with its memory image in the swap file, the keystroke queue the timer types into the
// keyboard buffer, and unloading.
//
// The memory image on this platform: the program's half is the bytes the program hands to
// SleepUntilWoken (what it keeps for its resident life); the interrupted program's half is its
// screen, cursor position, cursor shape and visibility, and video mode. The swap file holds the
// program's image in its first half and the interrupted program's in the second; the first is
// written on every sleep and read on every wake, the second the other way round. Both halves live
// in the process too: a swap file that has gone or been damaged is made anew at the next wake;
// only where no new one can be made does that wake fail ("TSR Error: HALT"), and the next hot key
// tries again.
// The multiplex interrupt, on which a starting copy asks whether one is resident already.
inline constexpr int kMultiplexInterrupt = 0x2F;

// The queue's byte form: a byte other than 0 is that character with scan code 0; 0 starts a
// keystroke of character and scan code. A keystroke cut short at the end is dropped: half of one
// would type something else.
std::vector<Keystroke> KeystrokesFromBytes(std::string_view bytes);

class ResidentServices {
 public:
  // The BIOS answer to an installed-test caller: AX and DX as given, or AX = 0 when busy.
  using Answer = std::function<void(const RegisterImage&)>;

  ResidentServices(Pc& pc, DosFiles& files, ResidentHost& host, Trace& trace);
  ResidentServices(const ResidentServices&) = delete;
  ResidentServices& operator=(const ResidentServices&) = delete;

  // Two bytes only: the definition then ignores Scroll Lock alone.
  void SetHotKey(std::uint8_t shift_mask, std::uint8_t scan, std::uint8_t ignore_mask = shift::kScrollLock);
  void SetMultiplexCode(std::uint16_t ax, std::uint16_t dx);
  // Issues the interrupt with the image's registers and writes back what it returns. Only 2Fh has
  // a vector on this platform, and only where a resident copy is reachable; any other is not issued.
  void CallInterrupt(int number, RegisterImage& regs);

  // The first call installs (throws Failure 64, 5 or 55, and reports the cause afterwards) and
  // returns at the first wake; `swap_name` begins the sequence of swap names, and the session
  // takes the first that no living session holds (see SwapFile). Every
  // later call swaps the program out and returns at the next wake. `image` is the program's half
  // of the memory image: written out here, read back at the wake. For an installed-test wake
  // `regs` receives the caller's registers; the caller receives `regs` at the next sleep.
  WakeReason SleepUntilWoken(std::string_view swap_name, std::string& image, RegisterImage& regs);
  int ExitStatus() const { return exit_status_; }

  // Keystrokes typed while the program sleeps, the first after `first_delay` ticks, then one
  // every `delay` + 1 ticks, or as many as the keyboard buffer takes at once when `delay` is 0.
  // The queue holds all it is given, however long (a whole entry handed back); an empty call
  // empties it.
  void QueueKeystrokes(const std::vector<Keystroke>& keys, int delay = 0, int first_delay = 0);
  // The same in the queue's byte form (KeystrokesFromBytes).
  void QueueKeystrokes(std::string_view bytes, int delay = 0, int first_delay = 0);
  std::vector<Keystroke> QueuedKeystrokes() const { return {queue_.begin(), queue_.end()}; }
  bool KeystrokesQueued() const { return !queue_.empty(); }
  std::string QueuedBytes() const;

  // Ends the program: it leaves when woken by the hot key from a program started before it and
  // no hook was taken over since; otherwise it stays disarmed until the world ends. The swap file
  // is deleted and queued keystrokes dropped either way. Returns the exit status.
  int UnloadResident();

  // Entry points for the host while the program sleeps. All of them ignore an awake program. The
  // host calls them from its own loop, never inside a DOS call, so every moment they come is a
  // safe one to wake at: a hot key wakes the program at once and is never left pending.
  void ShiftFlagsChanged();
  // A key press before the BIOS sees it; true when it is a hot key with a scan code, to be
  // swallowed.
  bool KeyPressed(Keystroke key);
  void TimerTick();
  // Interrupt 2Fh from another program. `answer` is called at once when the call is not for us
  // (registers unchanged) or we are busy (AX = 0); otherwise the program wakes and the answer
  // follows when it sleeps again.
  void InstalledTestCall(const RegisterImage& regs, Answer answer);
  bool WakePending() const { return wake_.has_value(); }

  bool Armed() const { return armed_; }
  // Whether the shift flags `flags` would make the hot key (one without a scan code) wake the
  // program now.
  bool HotKeyHeldWith(std::uint8_t flags) const;
  ResidentHost& host() { return host_; }
  Trace& trace() { return trace_; }

 private:
  void Install(std::string_view swap_name, const std::string& image);
  void GoToSleep(const std::string& image, const RegisterImage& regs);
  std::optional<WakeReason> WakeUp(std::string& image, RegisterImage& regs);
  bool SwapIn(std::string& image);
  bool MakeSwapFile(const std::string& image);
  void RestoreInterruptedProgram();
  bool Wakeable() const;
  bool HotKeyHeld() const;
  void Retire();
  void AnswerCaller(const RegisterImage& regs);
  int RunUntilWorldEnds();

  Pc& pc_;
  DosFiles& files_;
  ResidentHost& host_;
  Trace& trace_;

  std::uint8_t hot_shift_ = 0;
  std::uint8_t hot_scan_ = 0;
  std::uint8_t hot_ignore_ = 0;
  std::uint16_t mux_ax_ = 0;
  std::uint16_t mux_dx_ = 0;

  std::optional<SwapFile> swap_;  // none while one could not be made
  std::string first_swap_name_;
  std::string interrupted_;        // the interrupted program's half, kept in the process too
  std::string swap_trouble_told_;  // the cause of the last swap file that could not be made
  bool awake_ = true;              // the program runs from its start until it installs
  bool armed_ = false;
  std::optional<WakeReason> wake_;
  WakeReason last_wake_ = WakeReason::kHotKey;
  RegisterImage caller_regs_;
  Answer caller_;
  int exit_status_ = 0;

  std::deque<Keystroke> queue_;
  int delay_ = 0;
  int wait_ = 0;
};

}  // namespace tambrix
