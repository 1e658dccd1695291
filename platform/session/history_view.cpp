/*
 * Moves a view through the shell's scrollback by keys and paints the lines in view. Lines are
 * numbered over every line ever pushed out: Oldest is the first still kept, and pushed() is the
 * live screen's first row. Move and Paint both clamp the stored top line to that range, since
 * lines may leave the scrollback between calls.
 */
#include "platform/session/history_view.h"

#include <algorithm>
#include <string>

namespace tambrix {
namespace {

// With 1000 lines pushed and 200 kept, the oldest kept line is number 800.
std::uint64_t Oldest(const Scrollback& scrollback) { return scrollback.pushed() - scrollback.size(); }

}  // namespace

std::optional<int> HistoryStep(const KeyEvent& event, int rows, bool open) {
  constexpr std::uint8_t kLocks = mod::kCapsLock | mod::kNumLock;
  if (event.kind != EventKind::kPress && event.kind != EventKind::kRepeat) return std::nullopt;
  const std::uint8_t mods = event.mods & ~kLocks;
  // Shift+PgUp works whether or not the view is open; with 25 rows it moves back 24 lines.
  if (mods == mod::kShift && event.key == Key::kPageUp) return -(rows - 1);
  if (!open) return std::nullopt;
  if (mods == mod::kShift && event.key == Key::kPageDown) return rows - 1;
  if (mods == 0 && event.key == Key::kUp) return -1;
  if (mods == 0 && event.key == Key::kDown) return 1;
  return std::nullopt;
}

bool LeavesHistory(const KeyEvent& event) {
  switch (event.kind) {
    case EventKind::kPress:
    // Keys ordered before kLeftShift count as input; the modifier keys from there on do not.
    case EventKind::kRepeat: return event.key < Key::kLeftShift;
    case EventKind::kPasteStart:
    case EventKind::kPaste: return true;
    case EventKind::kMouse: return event.mouse.action == MouseAction::kPress;  // a click or the wheel
    default: return false;
  }
}

void HistoryView::Move(const Scrollback& scrollback, int lines) {
  const std::uint64_t live = scrollback.pushed();
  // From the live screen, with 1000 pushed and 200 kept, a move of -500 gives 500, which is
  // clamped up to the oldest line, 800.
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

void HistoryView::Paint(const Scrollback& scrollback, const CellGrid& live, Picture& picture) {
  const std::uint64_t count = scrollback.pushed();
  const std::uint64_t top = std::clamp(top_.value_or(count), Oldest(scrollback), count);
  picture.grid.Resize(live.rows, live.columns, Cell{});
  for (int row = 0; row < live.rows; ++row) {
    const std::uint64_t line = top + static_cast<std::uint64_t>(row);
    const std::span<Cell> cells = picture.grid.Row(row);
    // Since top is at most count, the rows past the scrollback fall within the live screen's rows.
    if (line < count) {
      ExpandLine(scrollback.Line(line - Oldest(scrollback)), cells);
    } else {
      const std::span<const Cell> from = live.Row(static_cast<int>(line - count));
      std::copy(from.begin(), from.end(), cells.begin());
    }
  }
  // The top line's number and the number of lines there are, counting the screen's, in reverse
  // video in the top-right corner.
  const std::uint64_t kept = scrollback.size() + static_cast<std::uint64_t>(live.rows);
  // With top 976, oldest 800, and 200 kept lines over 25 rows, the marker reads [177/225]; if it
  // is wider than the screen, it is cut at the right.
  const std::string marker =
      "[" + std::to_string(top - Oldest(scrollback) + 1) + "/" + std::to_string(kept) + "]";
  const int first = std::max(0, live.columns - static_cast<int>(marker.size()));
  // When the marker starts on a cell of width 0, the cell before it is cleared too.
  if (first > 0 && picture.grid.At(0, first).width == 0) picture.grid.At(0, first - 1) = Cell{};
  for (int i = 0; first + i < live.columns; ++i) {
    Cell& cell = picture.grid.At(0, first + i);
    cell = Cell{};
    cell.chars[0] = static_cast<unsigned char>(marker[static_cast<std::size_t>(i)]);
    cell.style.flags = CellStyle::kReverse;
  }
  picture.cursor.visible = false;
}

}  // namespace tambrix
