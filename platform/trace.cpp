/*
 * Opens the file TAMBRIX_TRACE names only once it proves a regular file of the effective user,
 * then writes each line whole, stamped with milliseconds since the trace began; EscapedBytes
 * renders raw bytes for those lines.
 */
#include "platform/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tambrix {

Trace Trace::FromEnvironment(const Environment& environment, std::string& error) {
  const std::optional<std::string> path = environment("TAMBRIX_TRACE");
  if (!path || path->empty()) return Trace();
  // Not emptied before it is known to be a plain file of ours.
  const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  // The mode given to open applies only to a file it creates, so fchmod narrows an existing one to
  // 0600 before ftruncate empties it.
  struct stat file {};
  if (fd < 0 || fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != geteuid() ||
      fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
    // errno is read only when open itself failed; any later check gets the fixed reason.
    error = "no trace: " + *path + ": " + (fd < 0 ? std::strerror(errno) : "not a file of yours");
    if (fd >= 0) close(fd);
    return Trace();
  }
  return Trace(fd);
}

Trace::~Trace() {
  if (fd_ >= 0) close(fd_);
}

// The moved-from trace is left off, so its destructor closes nothing.
Trace::Trace(Trace&& other) noexcept : fd_(std::exchange(other.fd_, -1)), start_(other.start_) {}

void Trace::Write(std::string_view topic, std::string_view text) {
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  char stamp[32];
  // Right-aligned in ten characters with three decimals: 1234.5678 ms gives "  1234.568 ".
  const int stamp_size = std::snprintf(stamp, sizeof stamp, "%10.3f ", ms);
  std::string line(stamp, static_cast<std::size_t>(stamp_size));
  line.append(topic).append(": ").append(text).push_back('\n');
  std::string_view left = line;
  // A short write goes on from where it stopped.
  while (!left.empty()) {
    const ssize_t written = write(fd_, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a trace that cannot be written is no reason to stop
    left.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string EscapedBytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == 0x1B) {
      out += "\\e";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace tambrix
