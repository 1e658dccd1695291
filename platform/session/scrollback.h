#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>

#include "platform/terminal/cell.h"

namespace tambrix {

// The lines that scrolled off the top of the shell's main screen, oldest first, kept compactly
// with their characters and styles. It holds kLines; the oldest give way to new ones, except
// those still on their way to the terminal's own history (see KeepFrom). The memory is taken as
// lines come, so a session that never scrolls costs nothing.
class Scrollback {
 public:
  static constexpr std::size_t kLines = 10000;

  explicit Scrollback(std::size_t capacity = kLines) : capacity_(capacity) {}

  // Keeps `row`, compacted into the memory of the line it replaces once the store is full.
  void Push(std::span<const Cell> row);
  // Keeps a row compacted already: its contents move in, and `line` is left holding the memory
  // of the line given way (empty or not), for the caller to build the next line in.
  void Push(CompactLine& line);
  // Forgets every line kept (the shell cleared the terminal's history); the count stays.
  void Clear() { lines_.clear(); }
  std::size_t size() const { return lines_.size(); }
  std::size_t capacity() const { return capacity_; }
  // How many lines were ever pushed: with it, a place in the history stays put while lines come.
  std::uint64_t pushed() const { return pushed_; }
  // Line `index`, 0 the oldest kept.
  const CompactLine& Line(std::size_t index) const { return lines_[index]; }
  // The line pushed as number `number` (counting from 0), which must still be kept.
  const CompactLine& Pushed(std::uint64_t number) const {
    return lines_[static_cast<std::size_t>(number - (pushed_ - lines_.size()))];
  }

  // Lines pushed from the `pushed()` count `first` on are kept beyond the capacity (up to
  // kMostHeld times it), until the mark moves past them: a flood can push more lines between
  // two frames than the store keeps, and each must still reach the terminal's history.
  // Lines the mark no longer holds beyond the capacity go now.
  void KeepFrom(std::uint64_t first);

 private:
  static constexpr std::size_t kMostHeld = 4;
  // Whether the oldest line may give way to a new one.
  bool OldestGoes() const;

  std::size_t capacity_;
  std::deque<CompactLine> lines_;
  std::uint64_t pushed_ = 0;
  std::uint64_t keep_from_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace tambrix
