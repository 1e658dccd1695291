/*
 * Keeps the cursor in the emulated BIOS data area as 0-based bytes and converts it to the 1-based
 * rows and columns that callers use. Printing writes glyph and attribute pairs straight into the
 * active display and scrolls through the Pc when the cursor runs past the last row. wrap_pending_
 * carries the deferred line break from the bottom-right cell to the next glyph, and Locate,
 * NewLine and ClearScreen clear it.
 */
#include "platform/console.h"

#include "platform/bios_data.h"
#include "platform/failure.h"
#include "platform/host.h"
#include "platform/pc.h"

namespace tambrix {

void Console::SetCursor(int row, int column) {
  pc_.SetBiosByte(bios_data::kCursorRow, row - 1);
  pc_.SetBiosByte(bios_data::kCursorColumn, column - 1);
}

void Console::Locate(int row, int column) {
  // Zero passes this check and keeps the current coordinate. Any out-of-range value leaves both
  // the cursor and the pending wrap untouched.
  if (row < 0 || row > Pc::kRows || column < 0 || column > Pc::kColumns) return;
  SetCursor(row ? row : CursorRow(), column ? column : CursorColumn());
  wrap_pending_ = false;
}

int Console::CursorRow() const { return pc_.BiosByte(bios_data::kCursorRow) + 1; }
int Console::CursorColumn() const { return pc_.BiosByte(bios_data::kCursorColumn) + 1; }

void Console::ShowCursor(bool visible) { visible_ = visible; }

void Console::SetCursorShape(int start, int end) {
  if (start < 0 || start > 32 || end < 0 || end > 32) return;
  pc_.SetBiosByte(bios_data::kCursorStart, start);
  pc_.SetBiosByte(bios_data::kCursorEnd, end);
}

int Console::CursorStart() const { return pc_.BiosByte(bios_data::kCursorStart); }
int Console::CursorEnd() const { return pc_.BiosByte(bios_data::kCursorEnd); }

void Console::SetColour(int foreground, int background) {
  // For example, fg 17 and bg 1 give 10h | 01h | 80h = 91h.
  attribute_ =
      static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | (foreground >= 16 ? 0x80 : 0));
}

void Console::PutGlyph(std::uint8_t glyph) {
  int row = CursorRow();
  int column = CursorColumn();
  if (wrap_pending_) {
    wrap_pending_ = false;
    column = 1;
    if (++row > Pc::kRows) {
      pc_.ScrollUp(1, attribute_, 0, 0, Pc::kRows - 1, Pc::kColumns - 1);
      row = Pc::kRows;
    }
  }
  auto screen = pc_.ActiveDisplay();
  // Each cell is two bytes, glyph then attribute, so row 2, column 1 starts at byte 160.
  const int at = ((row - 1) * Pc::kColumns + (column - 1)) * 2;
  screen[at] = glyph;
  screen[at + 1] = attribute_;
  if (column < Pc::kColumns) {
    SetCursor(row, column + 1);
  } else if (row < Pc::kRows) {
    SetCursor(row + 1, 1);
  } else {
    // The last cell of the screen: the line break is held back until something more is printed.
    SetCursor(row, column);
    wrap_pending_ = true;
  }
}

void Console::Print(std::string_view text) {
  if (transcript_ != nullptr) transcript_->append(text);
  for (char c : text) PutGlyph(static_cast<std::uint8_t>(c));
}

void Console::NewLine() {
  if (transcript_ != nullptr) transcript_->push_back('\n');
  wrap_pending_ = false;
  int row = CursorRow() + 1;
  if (row > Pc::kRows) {
    pc_.ScrollUp(1, attribute_, 0, 0, Pc::kRows - 1, Pc::kColumns - 1);
    row = Pc::kRows;
  }
  SetCursor(row, 1);
}

void Console::ClearScreen() {
  pc_.ScrollUp(0, attribute_, 0, 0, Pc::kRows - 1, Pc::kColumns - 1);
  SetCursor(1, 1);
  wrap_pending_ = false;
}

int Console::ReadCell(int row, int column, int which) const {
  if (row < 1 || row > Pc::kRows || column < 1 || column > Pc::kColumns) throw Failure{5};
  return pc_.ActiveDisplay()[((row - 1) * Pc::kColumns + (column - 1)) * 2 + (which ? 1 : 0)];
}

bool Console::KeyWaiting() {
  // Only an empty buffer yields to the host, which may queue a key before the second peek.
  if (!pc_.PeekKey()) pc_.host().Idle(pc_);
  return pc_.PeekKey().has_value();
}

std::string Console::ReadKey() {
  if (!KeyWaiting()) return {};
  const Keystroke key = *pc_.PopKey();
  // A ch of 0 or E0h marks an extended key, which is returned as NUL followed by its scan code.
  if (key.ch == 0 || key.ch == 0xE0) return std::string{'\0', static_cast<char>(key.scan)};
  return std::string(1, static_cast<char>(key.ch));
}

}  // namespace tambrix
