/*
 * Keeps scrolled-off rows in a deque, oldest first, and counts every push so a line's number stays
 * fixed. A new row takes the oldest's place, reusing its memory, only when OldestGoes allows;
 * otherwise the deque grows.
 */
#include "platform/session/scrollback.h"

#include <utility>

namespace tambrix {

bool Scrollback::OldestGoes() const {
  if (lines_.size() < capacity_ || lines_.empty()) return false;
  // The number of the oldest kept line: 12 pushed with 10 kept gives 2.
  const std::uint64_t oldest = pushed_ - lines_.size();
  return oldest < keep_from_ || lines_.size() >= kMostHeld * capacity_;
}

void Scrollback::KeepFrom(std::uint64_t first) {
  keep_from_ = first;
  while (lines_.size() > capacity_ && OldestGoes()) lines_.pop_front();
}

void Scrollback::Push(std::span<const Cell> row) {
  if (capacity_ == 0) {
    ++pushed_;
    return;
  }
  if (OldestGoes()) {
    CompactLine reused = std::move(lines_.front());
    lines_.pop_front();
    CompactRowInto(row, reused);
    lines_.push_back(std::move(reused));
  } else {
    lines_.push_back(CompactRow(row));
  }
  ++pushed_;
}

void Scrollback::Push(CompactLine& line) {
  if (capacity_ == 0) {
    ++pushed_;
    return;
  }
  CompactLine given_way;
  if (OldestGoes()) {
    given_way = std::move(lines_.front());
    lines_.pop_front();
  }
  lines_.push_back(std::move(line));
  line = std::move(given_way);
  ++pushed_;
}

}  // namespace tambrix
