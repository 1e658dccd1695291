#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/file_blocks.h"
#include "platform/save_recovery.h"

namespace tambrix::testing_support {

// A save over `file` in place that a crash ends: a process takes the recovery of the file, writes
// `fresh` over it, marks it written when asked, and dies before it can remove the recovery file.
// True when the process got that far.
inline bool DieWhileSaving(const std::filesystem::path& file, const std::string& fresh,
                           const std::filesystem::path& state_folder, bool written = false) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(file.c_str(), O_RDWR);
    auto* recovery = new SaveRecovery(file, fd, state_folder);  // never destroyed: the process dies
    if (!WriteAllAt(fd, fresh, 0) || ftruncate(fd, static_cast<off_t>(fresh.size())) != 0) _exit(2);
    if (written) recovery->MarkWritten();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tambrix::testing_support
