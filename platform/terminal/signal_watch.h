#pragma once

namespace tambrix {

// The signals the terminal host answers in its event loop rather than in a handler: the terminal
// was resized, the process continued after a stop, a stop was asked for, a child ended. They are
// blocked and read from a descriptor that poll() watches with the rest. (SIGTERM, SIGHUP, SIGINT
// and the crash signals stay with the Tty, which restores the terminal and lets them end us.)
class SignalWatch {
 public:
  struct Caught {
    bool resized = false;
    bool continued = false;
    bool stop = false;
    bool child = false;
  };

  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int fd() const { return fd_; }
  // Everything caught since the last call.
  Caught Take();

 private:
  int fd_ = -1;
};

}  // namespace tambrix
