#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_error.h"
#include "platform/removed_at_death.h"

namespace tambrix {

class DosFiles;

// The swap file could not be written or read whole, or does not hold what was written to it.
struct SwapError {};

// What a swap name was found holding, where it could not be taken: a file of a living session, a
// folder, or a file that this user may not remove (another user's, in a folder that keeps it).
enum class SwapNameHeld { kNot, kBySession, kByFolder, kByOthersFile };

// No swap file could be made. Where every name was held, the first one held by something other than
// a session (or the first name, when sessions held them all, with kSharingViolation); otherwise the
// error met at `name`, which every later name would meet as well.
struct SwapFileRefused {
  std::string name;
  DosError error;
  SwapNameHeld held = SwapNameHeld::kNot;
};

// How many swap names one folder offers: the name the program asks for, then the same name with
// the extensions S01 to S99.
inline constexpr int kSwapNames = 100;

// The swap name of that number (0 to kSwapNames - 1) in the sequence that starts with `first`:
// "C:\TAMBRIX.SWP", "C:\TAMBRIX.S01", ... "C:\TAMBRIX.S99". Every name stays an 8.3 DOS name on
// the same drive, so the drive tambcfg chose decides where every session's swap file lives.
std::string NumberedSwapName(std::string_view first, int number);

// A resident program's swap file: two halves of a size fixed at installation, each holding one
// block framed by the installation's token (so a file that some other session put in its place
// is not taken for ours), the block's length and a checksum.
//
// Several sessions share a drive: each takes the first name of the sequence that no living
// session holds, and holds it locked (flock) for its life; a name that something else holds and
// that may not be removed (a folder, another user's file) is passed over too. A file under a name that nobody
// holds was left by a session that died; the name is freed and a new file made, never written through, so a
// link or a file with other names in that place cannot lead the swap data anywhere else. The file is opened
// by name for each swap and closed after it, so a file that went missing, or was replaced, is noticed at the
// next swap.
class SwapFile {
 public:
  // Creates the file hidden and readable by its owner only, both halves sized for blocks of up to
  // `capacity` bytes, with `first_block` in the first half, under the first name of the sequence
  // that nothing holds. Throws SwapFileRefused (a full disk is kDiskFull, also for a short write).
  SwapFile(DosFiles& files, std::string_view first_name, std::string_view first_block, std::size_t capacity);
  // The file goes with its session, however the session ends: a signal that ends the process
  // removes it too (RemovedAtDeath).
  ~SwapFile();
  SwapFile(const SwapFile&) = delete;
  SwapFile& operator=(const SwapFile&) = delete;

  // The name this session took, and the names before it that something other than a session held
  // (each with what held it).
  const std::string& name() const { return name_; }
  const std::vector<std::pair<std::string, SwapNameHeld>>& passed_over() const { return passed_over_; }
  std::uint64_t size() const { return 2 * half_; }

  // Throw SwapError (also for any error of the file services).
  void Write(int half, std::string_view block);
  std::string Read(int half);

  // Best effort: a swap file that cannot be deleted is no reason to stop. Only our own file is
  // deleted, never one that another session has since made under the name.
  void Delete() noexcept;

 private:
  // Takes the name, or says what holds it. Throws DosError.
  SwapNameHeld Create(std::string_view contents);
  std::string Frame(std::string_view block) const;
  // The name still leads to the file we made, not to a link or another file put in its place.
  bool StillOurs() const;
  void Access(const std::function<void(int)>& io);

  DosFiles& files_;
  std::string name_;
  std::vector<std::pair<std::string, SwapNameHeld>> passed_over_;
  std::filesystem::path host_;
  std::uint64_t half_ = 0;
  std::uint64_t token_ = 0;
  int lock_ = -1;                           // a descriptor of the file that holds its lock
  std::optional<RemovedAtDeath> at_death_;  // the file goes with the process, a signal's end too
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace tambrix
