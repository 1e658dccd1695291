#include "platform/session/history_view.h"

#include <algorithm>
#include <string>

namespace tambrix {
namespace {

constexpr std::uint8_t kMarkerAttribute = 0x70;  // reverse video, on either adapter

std::uint64_t Oldest(const Scrollback& scrollback) { return scrollback.pushed() - scrollback.size(); }

}  // namespace

std::optional<int> HistoryStep(const KeyEvent& event) {
  constexpr std::uint8_t kLocks = mod::kCapsLock | mod::kNumLock;
  if ((event.kind != EventKind::kPress && event.kind != EventKind::kRepeat) ||
      (event.mods & ~kLocks) != mod::kShift) {
    return std::nullopt;
  }
  switch (event.key) {
    case Key::kPageUp: return -(Pc::kRows - 1);
    case Key::kPageDown: return Pc::kRows - 1;
    case Key::kUp: return -1;
    case Key::kDown: return 1;
    default: return std::nullopt;
  }
}

bool LeavesHistory(const KeyEvent& event) {
  switch (event.kind) {
    case EventKind::kPress:
    case EventKind::kRepeat: return event.key < Key::kLeftShift;
    case EventKind::kPasteStart:
    case EventKind::kPaste: return true;
    case EventKind::kMouse: return event.mouse.action == MouseAction::kPress;  // a click or the wheel
    default: return false;
  }
}

void HistoryView::Move(const Scrollback& scrollback, int lines) {
  const std::uint64_t live = scrollback.pushed();
  const std::uint64_t from = std::clamp(top_.value_or(live), Oldest(scrollback), live);
  const std::int64_t to = static_cast<std::int64_t>(from) + lines;
  const std::uint64_t top = std::clamp<std::int64_t>(to, static_cast<std::int64_t>(Oldest(scrollback)),
                                                     static_cast<std::int64_t>(live));
  if (top == live) {
    top_.reset();
  } else {
    top_ = top;
  }
}

ScreenFrame HistoryView::Frame(const Scrollback& scrollback, const Pc& pc) {
  const std::uint64_t live = scrollback.pushed();
  const std::uint64_t top = std::clamp(top_.value_or(live), Oldest(scrollback), live);
  const auto screen = pc.ActiveDisplay();
  constexpr std::size_t kRowBytes = Scrollback::kRowBytes;
  for (int row = 0; row < Pc::kRows; ++row) {
    const std::uint64_t line = top + static_cast<std::uint64_t>(row);
    const std::uint8_t* from = line < live ? scrollback.Line(line - Oldest(scrollback)).data()
                                           : screen.data() + (line - live) * kRowBytes;
    std::copy(from, from + kRowBytes, cells_.begin() + row * kRowBytes);
  }
  // The top line's number and the number of lines there are, counting the screen's.
  const std::uint64_t kept = scrollback.size() + Pc::kRows;
  const std::string marker =
      "[" + std::to_string(top - Oldest(scrollback) + 1) + "/" + std::to_string(kept) + "]";
  const std::size_t first = Pc::kColumns - marker.size();
  for (std::size_t i = 0; i < marker.size(); ++i) {
    cells_[(first + i) * 2] = static_cast<std::uint8_t>(marker[i]);
    cells_[(first + i) * 2 + 1] = kMarkerAttribute;
  }
  ScreenFrame frame = FrameOf(pc);
  frame.cells = cells_;
  frame.cursor_visible = false;
  return frame;
}

}  // namespace tambrix
