#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tambrix {

// The TERM a program gets where the real terminal has none.
inline constexpr std::string_view kDefaultTerm = "xterm-256color";

struct PtyOptions {
  // The program and its arguments; empty runs $SHELL, or /bin/sh when that is unset.
  std::vector<std::string> command;
  // The program's TERM: the real terminal's own, so that what its programs write and what its
  // keys send agree with the terminal the user sees.
  std::string term{kDefaultTerm};
  // Set in the child on top of this process's environment (and TERM).
  std::vector<std::pair<std::string, std::string>> environment;
  // The line discipline's settings; the kernel's defaults when absent.
  std::optional<termios> modes;
  int rows = 25;
  int columns = 80;
};

// A program in a pseudo-terminal of its own: the master side, non-blocking, and the child.
class Pty {
 public:
  // Throws std::system_error when no PTY or process can be had. A program that cannot be run
  // says so on its PTY and ends with status 127.
  static Pty Start(const PtyOptions& options);

  Pty(Pty&& other) noexcept;
  Pty& operator=(Pty&& other) noexcept;
  ~Pty();

  int fd() const { return fd_; }
  pid_t pid() const { return pid_; }

  // What the program wrote: 0 when nothing is waiting, nothing at all once its side has closed.
  std::optional<std::size_t> Read(std::span<char> buffer);
  // Writes as much as the PTY takes now and returns how much that was.
  std::size_t Write(std::string_view bytes);

  void Resize(int rows, int columns);

  // The wait status once the program has ended (without waiting), and the same, waiting for it.
  std::optional<int> PollExit();
  int WaitExit();

  // The process group in the terminal's foreground: the shell's own while it waits at its
  // prompt, a job's while the shell runs one.
  pid_t ForegroundGroup() const;
  bool ShellInForeground() const { return ForegroundGroup() == pid_; }
  // Whether this PTY is the controlling terminal of process `pid`: a program started inside
  // the session, not one in another terminal that merely inherited the session's environment.
  bool ControlsProcess(pid_t pid) const;

 private:
  Pty(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  void Release();

  int fd_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The status a shell reports for a wait status: the exit code, or 128 + the signal.
int ExitCodeOf(int wait_status);

}  // namespace tambrix
