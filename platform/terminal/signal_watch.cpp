#include "platform/terminal/signal_watch.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

namespace tambrix {
namespace {

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGWINCH, SIGCONT, SIGTSTP, SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&set, s);
  return set;
}

}  // namespace

// Children do not inherit the mask: the session's shell and the printer's commands start with
// every signal unblocked.
SignalWatch::SignalWatch() {
  const sigset_t set = WatchedSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
}

// What is still pending is taken first: a stop request let through now would stop the process
// on its way out.
SignalWatch::~SignalWatch() {
  Take();
  close(fd_);
  const sigset_t set = WatchedSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

SignalWatch::Caught SignalWatch::Take() {
  Caught caught;
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    switch (static_cast<int>(info.ssi_signo)) {
      case SIGWINCH: caught.resized = true; break;
      case SIGCONT: caught.continued = true; break;
      case SIGTSTP: caught.stop = true; break;
      case SIGCHLD: caught.child = true; break;
      case SIGTERM:
      case SIGHUP:
      case SIGINT:
      case SIGQUIT: caught.end = static_cast<int>(info.ssi_signo); break;
      default: break;
    }
  }
  return caught;
}

void SignalWatch::EndBy(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is not to end the process
}

}  // namespace tambrix
