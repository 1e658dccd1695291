#include "platform/session/scrollback.h"

#include <utility>

namespace tambrix {

void Scrollback::Push(std::span<const Cell> row) {
  ++pushed_;
  if (capacity_ == 0) return;
  if (lines_.size() < capacity_) {
    lines_.push_back(CompactRow(row));
    return;
  }
  CompactRowInto(row, lines_[next_]);
  next_ = (next_ + 1) % capacity_;
}

void Scrollback::Push(CompactLine& line) {
  ++pushed_;
  if (capacity_ == 0) return;
  if (lines_.size() < capacity_) {
    lines_.push_back(std::move(line));
    line = CompactLine{};
    return;
  }
  std::swap(lines_[next_], line);
  next_ = (next_ + 1) % capacity_;
}

const CompactLine& Scrollback::Line(std::size_t index) const {
  return lines_[lines_.size() < capacity_ ? index : (next_ + index) % capacity_];
}

}  // namespace tambrix
