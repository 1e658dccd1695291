#include "platform/session/relay.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/session/pty.h"
#include "platform/session/shell_modes.h"
#include "platform/terminal/terminal_host.h"

namespace tambrix {
namespace {

void FollowTerminalSize(Tty& tty, Pty& pty) {
  const TerminalSize size = tty.Size();
  pty.Resize(size.rows, size.columns);
}

// The input modes the shell's programs set, which Tambrix had kept in forms of its own (bracketed
// paste and focus reports always on, mouse reports in the SGR encoding): the terminal gets the
// shell's own, since from now on it speaks to the shell directly.
std::string ShellInputModes(const ShellModes& modes) {
  std::string out;
  if (modes.bracketed_paste) out += "\x1b[?2004h";
  if (modes.focus_reports) out += "\x1b[?1004h";
  constexpr const char* kTracking[] = {"", "\x1b[?9h", "\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h"};
  constexpr const char* kEncoding[] = {"", "\x1b[?1005h", "\x1b[?1006h", "\x1b[?1015h", "\x1b[?1016h"};
  out += kTracking[static_cast<int>(modes.mouse)];
  if (modes.mouse != MouseTracking::kNone) out += kEncoding[static_cast<int>(modes.mouse_encoding)];
  return out;
}

}  // namespace

int RelayShell(TerminalHost& terminal, Pty& pty, const ShellModes& modes) {
  Tty& tty = terminal.tty();
  const std::string plain = tty.modes().ForPlainShell() + ShellInputModes(modes);
  tty.Write(plain);
  FollowTerminalSize(tty, pty);
  std::string to_shell;
  std::array<char, 16 * 1024> buffer;
  for (;;) {
    if (const std::optional<int> status = pty.PollExit()) {
      // What it wrote last is still shown.
      while (const std::optional<std::size_t> got = pty.Read(buffer)) {
        if (*got == 0) break;
        tty.Write({buffer.data(), *got});
      }
      return ExitCodeOf(*status);
    }
    std::array<pollfd, 3> fds{{
        {tty.in(), POLLIN, 0},
        {pty.fd(), static_cast<short>(POLLIN | (to_shell.empty() ? 0 : POLLOUT)), 0},
        {terminal.signals().fd(), POLLIN, 0},
    }};
    if (poll(fds.data(), fds.size(), -1) < 0) continue;

    if (fds[2].revents & POLLIN) {
      SignalWatch::Caught caught = terminal.signals().Take();
      if (caught.end != 0) terminal.EndBy(caught.end);  // the shell is hung up as we go
      if (caught.stop) {
        tty.Leave();
        raise(SIGSTOP);
        tty.Enter();
        tty.Write(plain);
        caught.resized = true;
      }
      if (caught.resized) FollowTerminalSize(tty, pty);
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t got = read(tty.in(), buffer.data(), buffer.size());
      if (got > 0) {
        to_shell.append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        raise(SIGHUP);  // the terminal has gone
      }
    }
    if (!to_shell.empty()) to_shell.erase(0, pty.Write(to_shell));
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const std::optional<std::size_t> got = pty.Read(buffer);
      if (!got) return ExitCodeOf(pty.WaitExit());
      if (*got > 0) tty.Write({buffer.data(), *got});
    }
  }
}

}  // namespace tambrix
