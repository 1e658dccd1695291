#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/removed_at_death.h"
#include "platform/resident_services.h"

namespace tambrix {

// Interrupt 2Fh between two copies of Tambrix in one session. The resident copy listens at a Unix
// socket that only its owner can reach and exports the socket's path to its shell; a copy started
// in that shell finds the path in its environment, sends its registers and receives the answer.

inline constexpr char kSocketVariable[] = "TAMBRIX_SOCKET";

// The folder for the sessions' sockets: $XDG_RUNTIME_DIR/tambrix, else ${TMPDIR:-/tmp}/tambrix-<uid>.
// That one lies where everyone may make folders: when something that is not a folder of this user's
// alone (another user's folder, one that others may enter, a link) took the name first, the user's
// own ${XDG_STATE_HOME:-~/.local/state}/tambrix/run, where nobody else can.
std::string InstalledTestSocketFolder(const Environment& environment);
// The same, for the trace: the folder, and why the one in the temporary folder was passed over.
std::string InstalledTestSocketFolderNote(const Environment& environment);

// Issues the call at the socket `path`. Where nobody listens there (or `path` is empty) nothing is
// issued and `regs` stay as they are; a resident copy that does not answer within `timeout_ms` is
// busy (AX = 0).
void CallInstalledTest(const std::string& path, RegisterImage& regs, int timeout_ms = 2000);

class InstalledTestSocket {
 public:
  // A new socket in `folder`, which is created (with the folders above it) for the owner alone; a
  // folder that someone else owns or may enter is refused. Nothing when there is no socket to be had.
  static std::optional<InstalledTestSocket> Listen(const std::string& folder);
  InstalledTestSocket(InstalledTestSocket&& other) noexcept;
  InstalledTestSocket& operator=(InstalledTestSocket&&) = delete;
  ~InstalledTestSocket();

  // Readable when a caller is to be served: one has connected, or has sent more of its registers.
  int fd() const { return events_; }
  const std::string& path() const { return path_; }

  struct Call {
    pid_t caller = 0;  // the process that called, as the socket vouches for it
    RegisterImage regs;
    // Sends the answer and hangs up; dropping the call unanswered hangs up too.
    ResidentServices::Answer answer;
  };
  // Takes in callers that run as our user, and hands over the next one whose registers have all
  // come. Never waits: a caller whose registers are still on their way is kept for a later turn,
  // so callers that connect and stay silent cannot hold up the session.
  std::optional<Call> Accept();

  // The path still names this socket: nobody has put another in its place.
  bool StillOurs() const;

 private:
  InstalledTestSocket(int fd, int events, std::string path, dev_t device, ino_t inode)
      : fd_(fd),
        events_(events),
        path_(std::move(path)),
        device_(device),
        inode_(inode),
        at_death_(path_, device, inode) {}
  void TakeNewCallers();

  struct Caller;
  int fd_ = -1;
  int events_ = -1;  // epoll over the socket and the callers still sending
  std::vector<std::shared_ptr<Caller>> callers_;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  RemovedAtDeath at_death_;  // a signal that ends the process takes the socket too
};

}  // namespace tambrix
