#pragma once

#include <sys/types.h>

#include <filesystem>

namespace tambrix {

// A file that must not outlive the process, whatever ends it: the swap file (it holds screen
// contents) and the session's socket. While one of these lives, the file is named in a table that
// the handler of a signal that ends the process reads (RemoveFilesAtDeath): a handler may use only
// what was made ready before it ran, so the table is process-wide and of a fixed size. It is the
// only process-wide state of the platform's core, and it exists for that handler alone. A name that
// does not fit is not taken; the file then goes only the ordinary way.
class RemovedAtDeath {
 public:
  // The file at `path`, for as long as the name leads to this device and inode.
  RemovedAtDeath(const std::filesystem::path& path, dev_t device, ino_t inode) noexcept;
  // The file no longer needs removing (it has gone the ordinary way, or is not ours any more).
  ~RemovedAtDeath();
  RemovedAtDeath(RemovedAtDeath&& other) noexcept;
  RemovedAtDeath& operator=(RemovedAtDeath&&) = delete;
  RemovedAtDeath(const RemovedAtDeath&) = delete;
  RemovedAtDeath& operator=(const RemovedAtDeath&) = delete;

 private:
  int slot_ = -1;
};

// Removes every file named in the table whose name still leads to the same file. Safe to call from
// a signal handler (async-signal-safe calls only).
void RemoveFilesAtDeath() noexcept;

}  // namespace tambrix
