#include "platform/session/relay.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "platform/session/pty.h"
#include "platform/terminal/terminal_host.h"

namespace tambrix {
namespace {

void FollowTerminalSize(Tty& tty, Pty& pty) {
  const TerminalSize size = tty.Size();
  pty.Resize(size.rows, size.columns);
}

}  // namespace

int RelayShell(TerminalHost& terminal, Pty& pty) {
  Tty& tty = terminal.tty();
  tty.Write(tty.modes().ForPlainShell());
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
        tty.Write(tty.modes().ForPlainShell());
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
