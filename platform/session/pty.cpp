#include "platform/session/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tambrix {
namespace {

// Variables that describe the real terminal, not the 80 x 25 one the program gets: left alone,
// they would have programs send colours or protocols this terminal does not speak.
constexpr std::string_view kOuterTerminalVariables[] = {
    "COLORTERM",   "COLUMNS",         "LINES",           "TERM_PROGRAM", "TERM_PROGRAM_VERSION",
    "VTE_VERSION", "KITTY_WINDOW_ID", "KONSOLE_VERSION", "WT_SESSION",
};

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
  std::vector<std::pair<std::string, std::string>> set = {{"TERM", options.term}};
  set.insert(set.end(), options.environment.begin(), options.environment.end());
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name = NameOf(*entry);
    bool dropped = false;
    for (std::string_view outer : kOuterTerminalVariables) dropped |= name == outer;
    for (const auto& [key, value] : set) dropped |= name == key;
    if (!dropped) entries.emplace_back(*entry);
  }
  // A variable given twice (TERM among the environment) takes the later value.
  for (auto it = set.begin(); it != set.end(); ++it) {
    const bool given_again =
        std::any_of(it + 1, set.end(), [&](const auto& later) { return later.first == it->first; });
    if (!given_again) entries.push_back(std::string(it->first).append("=").append(it->second));
  }
  return entries;
}

std::vector<std::string> ChildCommand(const PtyOptions& options) {
  if (!options.command.empty()) return options.command;
  const char* shell = std::getenv("SHELL");
  return {shell != nullptr && *shell != '\0' ? shell : "/bin/sh"};
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

winsize SizeOf(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

[[noreturn]] void RunChild(char** argv, char** envp) {
  // Dispositions and the signal mask survive exec; the program starts with the defaults.
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  close_range(3, ~0U, 0);
  execvpe(argv[0], argv, envp);
  const int error = errno;
  std::fprintf(stderr, "tambrix: cannot run %s: %s\r\n", argv[0], std::strerror(error));
  _exit(127);
}

}  // namespace

Pty Pty::Start(const PtyOptions& options) {
  // Everything the child needs is built before the fork: after it, only calls that are safe in a
  // forked child.
  std::vector<std::string> command = ChildCommand(options);
  std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  winsize size = SizeOf(options.rows, options.columns);
  termios modes = options.modes.value_or(termios{});

  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, options.modes ? &modes : nullptr, &size);
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
  if (pid == 0) RunChild(argv.data(), envp.data());
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return Pty(fd, pid);
}

bool Pty::ControlsProcess(pid_t pid) const {
  char name[128];
  struct stat terminal {};
  if (ptsname_r(fd_, name, sizeof name) != 0 || stat(name, &terminal) != 0) return false;
  // The seventh field of /proc/<pid>/stat, after the command name in parentheses (which may
  // hold anything, parentheses included), is the controlling terminal's device number.
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat_file, line)) return false;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return false;
  std::istringstream fields(line.substr(name_end + 1));
  std::string state;
  long long parent = 0, group = 0, session = 0, tty = 0;
  if (!(fields >> state >> parent >> group >> session >> tty)) return false;
  const auto number = static_cast<unsigned long long>(tty);
  const unsigned long long major_number = (number >> 8) & 0xFFF;
  const unsigned long long minor_number = (number & 0xFF) | ((number >> 12) & 0xFFF00);
  return major_number == major(terminal.st_rdev) && minor_number == minor(terminal.st_rdev);
}

Pty::Pty(Pty&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      pid_(std::exchange(other.pid_, -1)),
      status_(std::exchange(other.status_, std::nullopt)) {}

Pty& Pty::operator=(Pty&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
  }
  return *this;
}

Pty::~Pty() { Release(); }

// Closing the master hangs the terminal up, which ends the shell; it is reaped if it has gone.
void Pty::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGHUP);
    PollExit();
  }
  pid_ = -1;
}

std::optional<std::size_t> Pty::Read(std::span<char> buffer) {
  for (;;) {
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return std::nullopt;  // end of file, or EIO once the last slave descriptor has closed
  }
}

std::size_t Pty::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return done;
}

void Pty::Resize(int rows, int columns) {
  const winsize size = SizeOf(rows, columns);
  ioctl(fd_, TIOCSWINSZ, &size);
}

std::optional<int> Pty::PollExit() {
  if (!status_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }
  return status_;
}

int Pty::WaitExit() {
  while (!status_ && pid_ > 0) {
    int status = 0;
    const pid_t got = waitpid(pid_, &status, 0);
    if (got == pid_) status_ = status;
    if (got < 0 && errno != EINTR) break;
  }
  return status_.value_or(0);
}

pid_t Pty::ForegroundGroup() const { return tcgetpgrp(fd_); }

int ExitCodeOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 0;
}

}  // namespace tambrix
