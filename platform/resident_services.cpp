#include "platform/resident_services.h"

#include <algorithm>
#include <utility>

#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/failure.h"
#include "platform/hot_key.h"
#include "platform/pc.h"
#include "platform/resident_host.h"
#include "platform/swap_file_trouble.h"

namespace tambrix {
namespace {

constexpr int kProgramHalf = 0;
constexpr int kInterruptedHalf = 1;
constexpr std::size_t kMaxSwapName = 255;
constexpr std::string_view kHaltMessage = "TSR Error: HALT";

// Failure codes of the installation.
constexpr int kBadSwapName = 64;
constexpr int kSwapFileFailed = 5;
constexpr int kFileStillOpen = 55;

// The interrupted program's half: its screen, then cursor row and column, cursor shape (start
// and end line), cursor visibility and video mode.
constexpr std::size_t kInterruptedBytes = Pc::kScreenBytes + 6;

std::string InterruptedState(Pc& pc) {
  const auto screen = pc.ActiveDisplay();
  std::string state(screen.begin(), screen.end());
  const Console& console = pc.console();
  for (int value : {console.CursorRow(), console.CursorColumn(), console.CursorStart(), console.CursorEnd(),
                    console.CursorVisible() ? 1 : 0, int{pc.VideoMode()}}) {
    state += static_cast<char>(value);
  }
  return state;
}

// A drive letter, a colon and a backslash, at most 255 characters; upper-cased, as DOS has it.
std::optional<std::string> SwapNameInDosForm(std::string_view name) {
  const std::string upper = DosUpperCase(name);
  if (upper.size() < 3 || upper.size() > kMaxSwapName || upper[0] < 'A' || upper[0] > 'Z' ||
      upper[1] != ':' || upper[2] != '\\') {
    return std::nullopt;
  }
  return upper;
}

}  // namespace

ResidentServices::ResidentServices(Pc& pc, DosFiles& files, ResidentHost& host, Trace& trace)
    : pc_(pc), files_(files), host_(host), trace_(trace) {}

void ResidentServices::SetHotKey(std::uint8_t shift_mask, std::uint8_t scan, std::uint8_t ignore_mask) {
  hot_shift_ = shift_mask;
  hot_scan_ = scan;
  hot_ignore_ = ignore_mask;
}

void ResidentServices::SetMultiplexCode(std::uint16_t ax, std::uint16_t dx) {
  mux_ax_ = ax;
  mux_dx_ = dx;
}

void ResidentServices::CallInterrupt(int number, RegisterImage& regs) {
  if (number == kMultiplexInterrupt) host_.CallMultiplex(regs);
}

WakeReason ResidentServices::SleepUntilWoken(std::string_view swap_name, std::string& image,
                                             RegisterImage& regs) {
  if (!swap_) {
    Install(swap_name, image);
  } else {
    GoToSleep(image, regs);
  }
  for (;;) {
    if (std::optional<int> status = host_.RunAsleep(*this)) {
      exit_status_ = *status;
      Retire();  // the program ends with the world, and takes its swap file with it
      return WakeReason::kWorldEnded;
    }
    if (!wake_) continue;
    if (std::optional<WakeReason> reason = WakeUp(image, regs)) return *reason;
  }
}

void ResidentServices::Install(std::string_view swap_name, const std::string& image) {
  const std::optional<std::string> name = SwapNameInDosForm(swap_name);
  if (!name) {
    host_.ReportAfterwards(BadSwapNameTrouble(swap_name));
    throw Failure{kBadSwapName};
  }
  first_swap_name_ = *name;
  if (!MakeSwapFile(image)) throw Failure{kSwapFileFailed};
  if (files_.OpenCount() != 0) {
    swap_.reset();
    host_.ReportAfterwards("tambrix: cannot install while a file is still open");
    throw Failure{kFileStillOpen};
  }
  armed_ = true;
  awake_ = false;
}

// The memory image lives in the process too, so no swap failure is the end: a swap file that
// cannot be written now is dropped, and the next wake makes it anew.
void ResidentServices::GoToSleep(const std::string& image, const RegisterImage& regs) {
  AnswerCaller(regs);
  awake_ = false;
  try {
    if (swap_) swap_->Write(kProgramHalf, image);
    trace_.Note("swap", [] { return "asleep: the program's half written"; });
  } catch (const SwapError&) {
    trace_.Note("swap", [] { return "failed going to sleep: made anew at the next wake"; });
    swap_.reset();
  }
  RestoreInterruptedProgram();
}

std::optional<WakeReason> ResidentServices::WakeUp(std::string& image, RegisterImage& regs) {
  const WakeReason reason = *std::exchange(wake_, std::nullopt);
  trace_.Note("wake",
              [&] { return reason == WakeReason::kHotKey ? "the hot key" : "an installed-test call"; });
  interrupted_ = InterruptedState(pc_);
  if (!SwapIn(image)) {
    // Not even a new swap file could be made: this wake does not happen, and the next one tries
    // again. A caller of the installed test hears that the copy is busy.
    trace_.Note("swap", [] { return "none could be made at the wake"; });
    host_.ReportOnStandardError(kHaltMessage);
    RegisterImage busy = caller_regs_;
    busy.ax = 0;
    AnswerCaller(busy);
    return std::nullopt;
  }
  awake_ = true;
  last_wake_ = reason;
  if (reason == WakeReason::kInstalledTestCall) regs = caller_regs_;
  return reason;
}

// The interrupted program's half out, the program's half in. A swap file that has gone, or been
// cut short or damaged, is made anew from the image the program went to sleep with.
bool ResidentServices::SwapIn(std::string& image) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!swap_ && !MakeSwapFile(image)) return false;
    try {
      swap_->Write(kInterruptedHalf, interrupted_);
      image = swap_->Read(kProgramHalf);
      return true;
    } catch (const SwapError&) {
      swap_.reset();
    }
  }
  return false;
}

bool ResidentServices::MakeSwapFile(const std::string& image) {
  try {
    swap_.emplace(files_, first_swap_name_, image, std::max(image.size(), kInterruptedBytes));
    trace_.Note("swap", [&] {
      std::string made = "made " + swap_->name() + ", " + std::to_string(swap_->size()) + " bytes";
      for (const auto& [name, held] : swap_->passed_over()) {
        made += held == SwapNameHeld::kByFolder ? "; passed over " + name + ", a folder"
                                                : "; passed over " + name + ", another user's file";
      }
      return made;
    });
    return true;
  } catch (const SwapFileRefused& refused) {
    // Why, once, for when the terminal is the user's again.
    std::string cause = SwapFileTrouble(files_.drives(), refused);
    trace_.Note("swap", [&] { return "not made: " + cause; });
    if (cause != swap_trouble_told_) host_.ReportAfterwards(cause);
    swap_trouble_told_ = std::move(cause);
    return false;
  }
}

// What the program may have changed of the interrupted program's state goes back as it was at the
// wake: the cursor's shape and visibility, and the video mode. The screen and the cursor position
// are the program's to put back (or, for the installed-test message, to leave changed). The state
// comes from the swap file, or from the process where the swap file fails.
void ResidentServices::RestoreInterruptedProgram() {
  std::string state = interrupted_;
  try {
    if (swap_) state = swap_->Read(kInterruptedHalf);
  } catch (const SwapError&) {
    swap_.reset();
  }
  if (state.size() != kInterruptedBytes) state = interrupted_;
  if (state.size() != kInterruptedBytes) return;  // never awake yet
  const auto at = [&](int i) { return static_cast<std::uint8_t>(state[Pc::kScreenBytes + i]); };
  pc_.console().SetCursorShape(at(2), at(3));
  pc_.console().ShowCursor(at(4) != 0);
  if (pc_.VideoMode() != at(5)) pc_.SetVideoMode(at(5));
}

// No more wakes, nothing more typed, and no swap file, which holds screen contents.
void ResidentServices::Retire() {
  armed_ = false;
  wake_.reset();
  queue_.clear();
  AnswerCaller(caller_regs_);
  if (swap_) {
    swap_->Delete();
    trace_.Note("swap", [&] { return "deleted " + swap_->name() + " (where still ours): no more wakes"; });
  }
}

void ResidentServices::AnswerCaller(const RegisterImage& regs) {
  if (Answer answer = std::exchange(caller_, nullptr)) answer(regs);
}

int ResidentServices::UnloadResident() {
  const bool may_leave =
      last_wake_ == WakeReason::kHotKey && host_.InterruptedProgramStartedFirst() && host_.HooksStillOurs();
  awake_ = false;
  RestoreInterruptedProgram();
  Retire();
  if (may_leave) return exit_status_ = host_.Leave();
  return RunUntilWorldEnds();
}

int ResidentServices::RunUntilWorldEnds() {
  for (;;) {
    if (std::optional<int> status = host_.RunAsleep(*this)) return exit_status_ = *status;
  }
}

std::vector<Keystroke> KeystrokesFromBytes(std::string_view bytes) {
  std::vector<Keystroke> keys;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    if (at(i) != 0) {
      keys.push_back(Keystroke{at(i), 0});
      ++i;
    } else if (i + 3 <= bytes.size()) {
      keys.push_back(Keystroke{at(i + 1), at(i + 2)});
      i += 3;
    } else {
      break;
    }
  }
  return keys;
}

void ResidentServices::QueueKeystrokes(const std::vector<Keystroke>& keys, int delay, int first_delay) {
  if (keys.empty()) {
    queue_.clear();
    return;
  }
  delay_ = std::max(delay, 0);
  wait_ = std::max(first_delay, 0);
  queue_.insert(queue_.end(), keys.begin(), keys.end());
}

void ResidentServices::QueueKeystrokes(std::string_view bytes, int delay, int first_delay) {
  QueueKeystrokes(KeystrokesFromBytes(bytes), delay, first_delay);
}

std::string ResidentServices::QueuedBytes() const {
  std::string bytes;
  for (const Keystroke& key : queue_) {
    if (key.ch != 0 && key.scan == 0) {
      bytes += static_cast<char>(key.ch);
    } else {
      bytes += {'\0', static_cast<char>(key.ch), static_cast<char>(key.scan)};
    }
  }
  return bytes;
}

void ResidentServices::TimerTick() {
  if (awake_ || queue_.empty()) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  do {
    if (!pc_.PushKey(queue_.front())) return;  // the buffer is full: the rest waits for the next tick
    queue_.pop_front();
  } while (delay_ == 0 && !queue_.empty());
  wait_ = delay_;
}

bool ResidentServices::Wakeable() const { return armed_ && !awake_ && !wake_; }

bool ResidentServices::HotKeyHeld() const { return HotKeyDown(pc_.ShiftFlags(), hot_shift_, hot_ignore_); }

bool ResidentServices::HotKeyHeldWith(std::uint8_t flags) const {
  return hot_scan_ == 0 && Wakeable() && HotKeyDown(flags, hot_shift_, hot_ignore_);
}

void ResidentServices::ShiftFlagsChanged() {
  if (hot_scan_ == 0 && Wakeable() && HotKeyHeld()) wake_ = WakeReason::kHotKey;
}

bool ResidentServices::KeyPressed(Keystroke key) {
  if (hot_scan_ == 0 || key.scan != hot_scan_ || !Wakeable() || !HotKeyHeld()) return false;
  wake_ = WakeReason::kHotKey;
  return true;
}

void ResidentServices::InstalledTestCall(const RegisterImage& regs, Answer answer) {
  if (!armed_ || regs.ax != mux_ax_ || regs.dx != mux_dx_) {
    answer(regs);  // not ours: passed on, and nobody else answers
  } else if (!Wakeable()) {
    RegisterImage busy = regs;
    busy.ax = 0;
    answer(busy);
  } else {
    caller_regs_ = regs;
    caller_ = std::move(answer);
    wake_ = WakeReason::kInstalledTestCall;
  }
}

}  // namespace tambrix
