#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

class DosFiles;

// The swap file could not be written or read whole, or does not hold what was written to it.
struct SwapError {};

// A resident program's swap file: two halves of a size fixed at installation, each holding one
// block framed by the installation's token (so a file that some other session put in its place
// is not taken for ours), the block's length and a checksum. The file is opened for each swap
// and closed after it, so a file that went missing is noticed at the next swap.
class SwapFile {
 public:
  // Creates the file hidden and readable by its owner only, both halves sized for blocks of up to
  // `capacity` bytes, with `first` in the first half. Throws DosError, or SwapError for a short
  // write; the file is then gone. The file stays locked (flock) for the object's life: a file
  // that another session holds is not touched, and its creation fails with a sharing violation.
  SwapFile(DosFiles& files, std::string name, std::string_view first, std::size_t capacity);
  ~SwapFile();
  SwapFile(const SwapFile&) = delete;
  SwapFile& operator=(const SwapFile&) = delete;

  const std::string& name() const { return name_; }
  std::uint64_t size() const { return 2 * half_; }

  // Throw SwapError (also for any error of the file services).
  void Write(int half, std::string_view block);
  std::string Read(int half);

  // Best effort: a swap file that cannot be deleted is no reason to stop.
  void Delete() noexcept;

 private:
  std::string Frame(std::string_view block) const;

  DosFiles& files_;
  std::string name_;
  std::uint64_t half_ = 0;
  std::uint64_t token_ = 0;
  int lock_ = -1;  // a descriptor of the file that holds its lock
};

}  // namespace tambrix
