/*
 * Passes the file services' reads and writes straight to read, write and pwrite; Opened does
 * nothing here.
 */
#include "platform/host_file_io.h"

#include <unistd.h>

namespace tambrix {

void HostFileIo::Opened(int /*fd*/, const std::string& /*host*/) {}

ssize_t HostFileIo::Read(int fd, char* into, std::size_t count) { return read(fd, into, count); }

ssize_t HostFileIo::Write(int fd, const char* from, std::size_t count, std::optional<off_t> at) {
  return at ? pwrite(fd, from, count, *at) : write(fd, from, count);
}

}  // namespace tambrix
