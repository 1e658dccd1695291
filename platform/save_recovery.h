#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tambrix {

// The old bytes of a file that is about to be written over in place, kept in a recovery file
// until the new bytes are whole on the disk, so that a crash in between never leaves a torn file:
// whoever reads the file next finishes the save (FinishInterruptedSave).
//
// The recovery file lies in the user's own state folder, where nobody else can put a file in its
// place, and where a session that opens the same file by any of its names finds it; where there is
// no such folder, or it takes no new files, beside the file. Its name carries the file's device and inode
// numbers, .tambrix-recovery-<device>-<inode>. It is complete and flushed before the first byte goes over the
// old file, and stays locked (flock) while the save runs, so that another session never takes a
// running save for one that died, and a save of the same file through another name waits for it.
class SaveRecovery {
 public:
  // Copies the old bytes of the file open at `fd` (`target` on the host) into a new recovery file.
  // Throws DosError when none can be made; nothing has changed then.
  SaveRecovery(const std::filesystem::path& target, int fd, const std::filesystem::path& state_folder);
  // Removes the recovery file, unless putting the old bytes back failed.
  ~SaveRecovery();
  SaveRecovery(const SaveRecovery&) = delete;
  SaveRecovery& operator=(const SaveRecovery&) = delete;

  std::uint64_t old_size() const { return old_size_; }
  // Hands the old bytes [from, from + length) to `take` block by block (see ForEachBlock).
  void ForEachOldBlock(std::uint64_t from, std::uint64_t length,
                       const std::function<bool(std::string_view, std::uint64_t)>& take) const;
  // The new bytes are whole on the disk: a crash from here on keeps them.
  void MarkWritten();
  // Puts the old bytes back into the file open at `fd`, at their old length, flushed. When that
  // fails the recovery file stays, for the next reader to try again.
  void PutBack(int fd) noexcept;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t old_size_ = 0;
  bool keep_ = false;
};

struct InterruptedSave {
  // The line for standard error that says what was done; nothing when there was nothing to finish
  // (or a save in another session is running).
  std::optional<std::string> said;
  // What stands under the recovery file's name that this user did not make, or is a link: never
  // used, left as it is.
  std::vector<std::filesystem::path> strangers;
};

// Finishes a save of `target` that a crash interrupted, if there was one: puts the old bytes back,
// or keeps the new ones where the save had written them whole, and removes the recovery file.
InterruptedSave FinishInterruptedSave(const std::filesystem::path& target,
                                      const std::filesystem::path& state_folder);

}  // namespace tambrix
