#include "platform/session/scrollback.h"

#include <algorithm>

namespace tambrix {

void Scrollback::Push(Row row) {
  ++pushed_;
  if (capacity_ == 0) return;
  if (size_ < capacity_) {
    if (rows_.empty()) rows_.reserve(capacity_ * kRowBytes);  // no doubling on the way up
    rows_.insert(rows_.end(), row.begin(), row.end());
    ++size_;
    return;
  }
  std::copy(row.begin(), row.end(), rows_.begin() + static_cast<std::ptrdiff_t>(next_ * kRowBytes));
  next_ = (next_ + 1) % capacity_;
}

Scrollback::Row Scrollback::Line(std::size_t index) const {
  const std::size_t slot = size_ < capacity_ ? index : (next_ + index) % capacity_;
  return Row(rows_.data() + slot * kRowBytes, kRowBytes);
}

}  // namespace tambrix
