#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/host_file_io.h"

namespace tambrix::testing_support {

// A disk that fails where a test says, under the DOS file services: the faults come back from the
// host calls as a real disk's do (ENOSPC, EIO, a SIGKILL in the middle of a write).
class FaultyDisk : public HostFileIo {
 public:
  explicit FaultyDisk(const DriveMap& drives) : drives_(drives) {}

  // A disk with this many bytes free, shared by all files; nothing means the host's own space.
  // Only bytes beyond a file's end take space.
  void LimitFreeSpace(std::optional<std::uint64_t> bytes) { free_ = bytes; }
  // Every later opening of the file at this DOS path reads (writes) this many bytes, then fails as a
  // disk's read (write) fault does.
  void FailReadsAfter(std::string_view path, std::uint64_t bytes) { RuleFor(path).readable = bytes; }
  void FailWritesAfter(std::string_view path, std::uint64_t bytes) { RuleFor(path).writable = bytes; }
  // Every later opening of the file at this DOS path writes this many bytes, then the process is
  // killed (SIGKILL) right there, as a crash would end it.
  void KillAfterWriting(std::string_view path, std::uint64_t bytes) {
    Budget& rule = RuleFor(path);
    rule.writable = bytes;
    rule.kill = true;
  }

  void Opened(int fd, const std::string& host) override {
    const auto rule = rules_.find(host);
    open_[fd] = rule == rules_.end() ? Budget{} : rule->second;
  }

  ssize_t Read(int fd, char* into, std::size_t count) override {
    Budget& budget = open_[fd];
    if (budget.readable) {
      if (*budget.readable == 0) return Fail(EIO);
      count = std::min<std::uint64_t>(count, *budget.readable);
    }
    const ssize_t got = HostFileIo::Read(fd, into, count);
    if (got > 0 && budget.readable) *budget.readable -= static_cast<std::uint64_t>(got);
    return got;
  }

  ssize_t Write(int fd, const char* from_bytes, std::size_t count, std::optional<off_t> at) override {
    Budget& budget = open_[fd];
    if (budget.writable) {
      if (*budget.writable == 0 && budget.kill) raise(SIGKILL);
      if (*budget.writable == 0) return Fail(EIO);
      count = std::min<std::uint64_t>(count, *budget.writable);
    }
    // Only bytes beyond the file's end take space (a gap before them stays a hole).
    struct stat info {};
    const off_t from = at ? *at : lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &info) != 0 || from < 0) return -1;
    const auto end = static_cast<std::uint64_t>(std::max(info.st_size, from));
    const auto growth = [&](std::size_t bytes) {
      return std::max<std::uint64_t>(static_cast<std::uint64_t>(from) + bytes, end) - end;
    };
    if (free_ && growth(count) > *free_) {
      count -= growth(count) - *free_;
      if (count == 0) return Fail(ENOSPC);
    }
    const ssize_t put = HostFileIo::Write(fd, from_bytes, count, at);
    if (put <= 0) return put;
    if (budget.writable) *budget.writable -= static_cast<std::uint64_t>(put);
    if (free_) *free_ -= growth(static_cast<std::size_t>(put));
    return put;
  }

 private:
  struct Budget {
    std::optional<std::uint64_t> readable;
    std::optional<std::uint64_t> writable;
    bool kill = false;
  };

  Budget& RuleFor(std::string_view path) { return rules_[drives_.Resolve(path).native()]; }

  static ssize_t Fail(int error) {
    errno = error;
    return -1;
  }

  const DriveMap& drives_;
  std::map<std::string, Budget> rules_;  // by host path
  std::map<int, Budget> open_;           // by descriptor, from the rule at its opening
  std::optional<std::uint64_t> free_;
};

}  // namespace tambrix::testing_support
