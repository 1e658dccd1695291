#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc.h"

namespace tambrix {

// The lines that scrolled off the top of the shell's main screen, oldest first, as rows of the
// PC's display buffer (character and attribute per cell), so they keep their colours. It holds
// at most kLines rows; the oldest give way to new ones. The memory is taken as lines come, so a
// session that never scrolls costs nothing.
class Scrollback {
 public:
  static constexpr std::size_t kLines = 10000;
  static constexpr std::size_t kRowBytes = Pc::kColumns * 2;
  using Row = std::span<const std::uint8_t, kRowBytes>;

  explicit Scrollback(std::size_t capacity = kLines) : capacity_(capacity) {}

  void Push(Row row);
  std::size_t size() const { return size_; }
  // How many rows were ever pushed: with it, a place in the history stays put while lines come.
  std::uint64_t pushed() const { return pushed_; }
  // Row `index`, 0 the oldest kept.
  Row Line(std::size_t index) const;

 private:
  std::size_t capacity_;
  std::vector<std::uint8_t> rows_;
  std::size_t next_ = 0;  // where the next row goes, once the store is full
  std::size_t size_ = 0;
  std::uint64_t pushed_ = 0;
};

}  // namespace tambrix
