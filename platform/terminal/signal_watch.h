#pragma once

namespace tambrix {

// The signals the terminal host answers in its event loop rather than in a handler: the terminal
// was resized, the process continued after a stop, a stop was asked for, a child ended, the
// process is to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT), so that a session can end in good order.
// They are blocked and read from a descriptor that poll() watches with the rest. The crash
// signals and the other ends stay with the Tty, which removes what must not outlive us, restores
// the terminal and lets them end us.
class SignalWatch {
 public:
  struct Caught {
    bool resized = false;
    bool continued = false;
    bool stop = false;
    bool child = false;
    int end = 0;  // the signal that asks the process to end, if one came
  };

  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int fd() const { return fd_; }
  // Everything caught since the last call.
  Caught Take();

  // Ends the process by `signal` as if it had never been caught (the caller has put the terminal
  // back first).
  [[noreturn]] static void EndBy(int signal);

 private:
  int fd_ = -1;
};

}  // namespace tambrix
