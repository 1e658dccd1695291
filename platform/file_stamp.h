#pragma once

#include <compare>
#include <cstdint>

namespace tambrix {

// What tells one state of a file from another without reading it: which file it is, its size and
// the times of its last change. A file replaced whole (as every save replaces the list file) is
// another file; one written in place has new times.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace tambrix
