#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/removed_at_death.h"

namespace tambrix {
namespace {

// What of the queue's memory stays once a backlog has gone out.
constexpr std::size_t kKeptQueueCapacity = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
#define TAMBRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBRIX_ADDRESS_SANITIZER 1
#endif
#endif

// Every signal whose default is to end the process, but SIGPIPE, which the printer takes as a
// write's error (SIGTERM, SIGHUP, SIGINT and SIGQUIT reach the handler only where no signal watch
// takes them in the event loop). Under AddressSanitizer its own handlers report the crashes it
// catches (a bad address, a bad access, an arithmetic fault), so those stay its own.
constexpr int kRestoringSignals[] = {
    SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGABRT, SIGSYS, SIGTRAP,   SIGXCPU,
    SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT,
#ifndef TAMBRIX_ADDRESS_SANITIZER
    SIGSEGV, SIGBUS,  SIGFPE,
#endif
};

// A signal handler may use only what was prepared before it ran, so the one terminal that is
// entered keeps its restore bytes and modes here. This is the only process-wide state of the
// terminal host, and it exists for the handlers alone.
struct Emergency {
  int fd = -1;
  termios modes{};
  char restore[256] = {};
  std::size_t restore_size = 0;
  struct sigaction before[std::size(kRestoringSignals)] = {};  // what each signal did before
};
Emergency g_emergency;

void RestoreFromHandler() {
  if (g_emergency.fd < 0) return;
  const ssize_t ignored = write(g_emergency.fd, g_emergency.restore, g_emergency.restore_size);
  (void)ignored;
  tcsetattr(g_emergency.fd, TCSADRAIN, &g_emergency.modes);
}

// Whatever ends the process takes the files that must not outlive it, and gives the terminal back.
void OnFatalSignal(int signal_number) {
  RemoveFilesAtDeath();
  RestoreFromHandler();
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The handlers see either no terminal or one whose restore bytes are complete.
void SetEmergencyRestore(int fd, const std::string& restore) {
  g_emergency.fd = -1;
  g_emergency.restore_size = std::min(restore.size(), sizeof g_emergency.restore);
  std::memcpy(g_emergency.restore, restore.data(), g_emergency.restore_size);
  g_emergency.fd = fd;
}

// A signal that the process was started with ignored stays ignored.
void ArmEmergency(int fd, const termios& modes, const std::string& restore) {
  g_emergency.modes = modes;
  SetEmergencyRestore(fd, restore);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
    struct sigaction& before = g_emergency.before[i];
    if (sigaction(kRestoringSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(kRestoringSignals[i], &action, nullptr);
  }
}

void DisarmEmergency() {
  g_emergency.fd = -1;
  for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
    sigaction(kRestoringSignals[i], &g_emergency.before[i], nullptr);
  }
}

}  // namespace

std::optional<Tty> Tty::Open(int in_fd, int out_fd) {
  termios saved{};
  if (!isatty(in_fd) || tcgetattr(in_fd, &saved) != 0) return std::nullopt;
  return Tty(in_fd, out_fd, saved);
}

Tty::Tty(int in_fd, int out_fd, const termios& saved) : in_(in_fd), out_(out_fd), saved_(saved) {
  const std::string own = "/proc/self/fd/" + std::to_string(out_fd);
  out_own_ = open(own.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

Tty::Tty(Tty&& other) noexcept
    : in_(other.in_),
      out_(other.out_),
      out_own_(std::exchange(other.out_own_, -1)),
      queued_(std::move(other.queued_)),
      queued_from_(other.queued_from_),
      gone_(other.gone_),
      saved_(other.saved_),
      modes_(other.modes_),
      entered_(other.entered_) {
  other.entered_ = false;
}

Tty::~Tty() {
  Leave();
  if (out_own_ >= 0) close(out_own_);
}

void Tty::Enter() {
  if (entered_) return;
  termios raw = saved_;
  // Every key goes to us, Ctrl+C and Ctrl+Z included: they belong to the shell underneath.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ArmEmergency(out_, saved_, modes_.Stop());
  tcsetattr(in_, TCSADRAIN, &raw);
  Write(modes_.Start());
  entered_ = true;
}

void Tty::Leave() {
  if (!entered_) return;
  entered_ = false;
  Write(modes_.Stop());
  Drain();
  tcsetattr(in_, TCSADRAIN, &saved_);
  DisarmEmergency();
}

void Tty::TakeAnswer(const KeyEvent& answer) {
  const std::string reply = modes_.TakeAnswer(answer);
  if (!entered_) return;
  if (!reply.empty()) Write(reply);
  SetEmergencyRestore(out_, modes_.Stop());
}

void Tty::SwitchScreen(bool alternate) {
  const std::string change = modes_.SwitchScreen(alternate);
  if (!entered_ || change.empty()) return;
  Write(change);
  SetEmergencyRestore(out_, modes_.Stop());
}

void Tty::SetPopUpKeyboard(bool up) {
  const std::string change = modes_.PopUpKeyboard(up);
  if (entered_ && !change.empty()) Write(change);
}

void Tty::NoteAlternateScreen(bool alternate) {
  if (alternate == modes_.alternate_screen()) return;
  modes_.NoteAlternateScreen(alternate);
  if (entered_) SetEmergencyRestore(out_, modes_.Stop());
}

TerminalSize Tty::Size() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return {24, 80};
  return {ws.ws_row, ws.ws_col};
}

bool Tty::Write(std::string_view bytes) {
  if (queued() == 0) bytes.remove_prefix(WriteNow(bytes));
  if (!gone_) queued_.append(bytes);
  return !gone_;
}

void Tty::Flush() {
  queued_from_ += WriteNow(std::string_view(queued_).substr(queued_from_));
  if (queued() > 0 && queued_from_ < queued_.size() / 2) return;
  queued_.erase(0, queued_from_);
  queued_from_ = 0;
  // A flood's backlog is not kept in memory once it has gone out.
  if (queued_.empty() && queued_.capacity() > kKeptQueueCapacity) queued_.shrink_to_fit();
}

void Tty::Drain() {
  while (queued() > 0 && !gone_) {
    pollfd p{out_, POLLOUT, 0};
    poll(&p, 1, 100);
    Flush();
  }
}

std::size_t Tty::WriteNow(std::string_view bytes) {
  const int fd = out_own_ >= 0 ? out_own_ : out_;
  std::size_t written = 0;
  while (written < bytes.size() && !gone_) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      gone_ = true;
      queued_.clear();
      queued_from_ = 0;
    }
  }
  return written;
}

}  // namespace tambrix
