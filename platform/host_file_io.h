#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace tambrix {

// The host calls through which the DOS file services read and write the bytes of their files, in
// one place: a disk's faults (a full disk, a read or write fault, a crash part-way) come back
// through these calls as the host reports them, so the services meet a fault that a test brings
// exactly as they meet a real one. This class is the host's own calls; a test derives its faults.
class HostFileIo {
 public:
  HostFileIo() = default;
  virtual ~HostFileIo() = default;
  HostFileIo(const HostFileIo&) = delete;
  HostFileIo& operator=(const HostFileIo&) = delete;

  // `fd` is now open for the file at the host path `host` (for a replacement, the file it is to
  // replace); what came before under the number is gone.
  virtual void Opened(int fd, const std::string& host);
  // read(2).
  virtual ssize_t Read(int fd, char* into, std::size_t count);
  // write(2) at the file's position, or pwrite(2) at `at`.
  virtual ssize_t Write(int fd, const char* from, std::size_t count, std::optional<off_t> at);
};

}  // namespace tambrix
