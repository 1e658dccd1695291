#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/terminal/cell.h"

namespace tambrix {

// The lines that scrolled off the top of the shell's main screen, oldest first, kept compactly
// with their characters and styles. It holds at most kLines; the oldest give way to new ones. The
// memory is taken as lines come, so a session that never scrolls costs nothing.
class Scrollback {
 public:
  static constexpr std::size_t kLines = 10000;

  explicit Scrollback(std::size_t capacity = kLines) : capacity_(capacity) {}

  // Keeps `row`, compacted into the memory of the line it replaces once the store is full.
  void Push(std::span<const Cell> row);
  // Keeps a row compacted already: its contents move in, and `line` is left holding the memory
  // of the line given way (empty or not), for the caller to build the next line in.
  void Push(CompactLine& line);
  std::size_t size() const { return lines_.size(); }
  // How many lines were ever pushed: with it, a place in the history stays put while lines come.
  std::uint64_t pushed() const { return pushed_; }
  // Line `index`, 0 the oldest kept.
  const CompactLine& Line(std::size_t index) const;

 private:
  std::size_t capacity_;
  std::vector<CompactLine> lines_;
  std::size_t next_ = 0;  // where the next line goes, once the store is full
  std::uint64_t pushed_ = 0;
};

}  // namespace tambrix
