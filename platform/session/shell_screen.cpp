#include "platform/session/shell_screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/session/plain_text.h"
#include "platform/terminal/sgr.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

// How much of a title or icon name is passed on.
constexpr std::size_t kTitleChars = 256;

VTermRect Clip(VTermRect rect, const CellGrid& grid) {
  rect.start_row = std::max(rect.start_row, 0);
  rect.start_col = std::max(rect.start_col, 0);
  rect.end_row = std::min(rect.end_row, grid.rows);
  rect.end_col = std::min(rect.end_col, grid.columns);
  return rect;
}

Colour ColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return Colour{};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return Colour::Indexed(colour.indexed.idx);
  return Colour{Colour::kRgb, colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// A title as the terminal may be given it: well-formed printable characters only, no controls
// (which could end the string and start a sequence of their own), and not too many.
std::string PrintableTitle(std::string_view text) {
  std::string title;
  std::size_t chars = 0;
  while (!text.empty() && chars < kTitleChars) {
    const Utf8Char decoded = DecodeUtf8(text, true);
    text.remove_prefix(std::max<std::size_t>(decoded.length, 1));
    const char32_t ch = decoded.ch;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch == kUnicodeReplacement) continue;
    AppendUtf8(title, ch);
    ++chars;
  }
  return title;
}

ShellScreen& Self(void* user) { return *static_cast<ShellScreen*>(user); }

}  // namespace

const VTermStateCallbacks ShellScreen::kCallbacks = {
    .putglyph = [](VTermGlyphInfo* info, VTermPos pos,
                   void* user) { return Self(user).PutGlyph(*info, pos); },
    .movecursor = [](VTermPos pos, VTermPos, int, void* user) { return Self(user).MoveCursor(pos); },
    .scrollrect = [](VTermRect rect, int downward, int rightward,
                     void* user) { return Self(user).ScrollRect(rect, downward, rightward); },
    .moverect = [](VTermRect dest, VTermRect src, void* user) { return Self(user).MoveRect(dest, src); },
    .erase = [](VTermRect rect, int, void* user) { return Self(user).Erase(rect); },
    .initpen =
        [](void* user) {
          Self(user).pen_ = CellStyle{};
          return 1;
        },
    .setpenattr = [](VTermAttr attr, VTermValue* value,
                     void* user) { return Self(user).SetPenAttr(attr, *value); },
    .settermprop = [](VTermProp prop, VTermValue* value,
                      void* user) { return Self(user).SetTermProp(prop, *value); },
    .bell =
        [](void* user) {
          ++Self(user).bells_;
          return 1;
        },
    .resize = [](int rows, int columns, VTermPos* delta,
                 void* user) { return Self(user).ResizeScreens(rows, columns, *delta); },
    // Double-width and double-height lines are drawn at single size.
    .setlineinfo = [](int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; },
};

ShellScreen::ShellScreen(int rows, int columns) : model_(rows, columns, kCallbacks, this) {
  grid_.Resize(rows, columns, Cell{});
}

// Text that will have scrolled away by the end of the piece is drawn here, straight into the
// cells and the scrollback; the parser sees its first line, is told the pen and where the rest
// left the cursor, and then sees the lines that push everything drawn here off the screen, so its state
// and the screen end up as if it had seen all. That holds only from a point where libvterm
// would draw the text the same way (see VtermModel::DrawsPlainTextAsItself).
//
// libvterm decodes text in ways that depend on where its writes end, so the bytes it sees are
// written in the same stretches as without the shortcut, except after the CR LF that ends a line
// of well-formed text: up to the end of the text's first line (which also ends any sequence under
// way when the text began), the pen and the move to the bottom row, and from the cut on together with
// whatever follows.
void ShellScreen::Write(std::string_view bytes) {
  std::size_t parsed = 0;
  std::size_t scanned = 0;
  while (!parse_everything_) {
    const std::optional<ScrolledAwayText> text = FindScrolledAwayText(bytes.substr(scanned), grid_.rows);
    if (!text) break;
    const std::size_t skip = scanned + text->skip;
    const std::size_t cut = scanned + text->cut;
    model_.Parse(bytes.substr(parsed, skip - parsed));
    parsed = skip;
    scanned += text->end;
    if (!model_.DrawsPlainTextAsItself(cursor_.row)) continue;
    TextCursor cursor{cursor_.row, cursor_.col};
    CellStyle pen = pen_;
    const PlainTextDrawn drawn =
        DrawPlainText(bytes.substr(skip, cut - skip), grid_, cursor, pen, alternate_ ? nullptr : &scrollback_);
    bells_ += drawn.bells;
    // libvterm's pen becomes the one the text left, and the text leaves the cursor at the start
    // of the bottom row.
    std::string catch_up;
    if (drawn.pen_reset || pen != pen_) AppendSgr(pen_, pen, drawn.pen_reset, catch_up);
    catch_up += "\x1b[";
    AppendNumber(catch_up, grid_.rows);
    catch_up += ";1H";
    model_.Parse(catch_up);
    parsed = cut;
  }
  model_.Parse(bytes.substr(parsed));
}

void ShellScreen::Feed(std::string_view bytes) { Write(model_.WholeCharacters(bytes)); }

int ShellScreen::TakeBells() { return std::exchange(bells_, 0); }

int ShellScreen::CursorStyle() const {
  switch (cursor_shape_) {
    case VTERM_PROP_CURSORSHAPE_BLOCK: return cursor_blink_ ? 1 : 2;
    case VTERM_PROP_CURSORSHAPE_UNDERLINE: return cursor_blink_ ? 3 : 4;
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT: return cursor_blink_ ? 5 : 6;
    default: return 0;
  }
}

int ShellScreen::PutGlyph(const VTermGlyphInfo& info, VTermPos pos) {
  // A combining mark with no glyph to combine with takes no cell.
  if (info.width <= 0 || pos.row < 0 || pos.row >= grid_.rows || pos.col < 0 || pos.col >= grid_.columns)
    return 1;
  Cell& cell = grid_.At(pos.row, pos.col);
  cell.chars = {};
  for (int i = 0; i < kMaxCellChars && info.chars[i] != 0; ++i) cell.chars[i] = info.chars[i];
  cell.style = pen_;
  cell.width = static_cast<std::uint8_t>(info.width);
  // A wide character covers the next cell too.
  for (int i = 1; i < info.width && pos.col + i < grid_.columns; ++i) {
    Cell& covered = grid_.At(pos.row, pos.col + i);
    covered = Cell{};
    covered.chars = {};
    covered.style = pen_;
    covered.width = 0;
  }
  return 1;
}

int ShellScreen::MoveCursor(VTermPos pos) {
  cursor_ = pos;
  return 1;
}

int ShellScreen::Erase(VTermRect rect) {
  rect = Clip(rect, grid_);
  const Cell erased = ErasedCell(pen_);
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    const std::span<Cell> cells = grid_.Row(row);
    std::fill(cells.begin() + rect.start_col, cells.begin() + rect.end_col, erased);
  }
  return 1;
}

int ShellScreen::MoveRect(VTermRect dest, VTermRect src) {
  const int rows = dest.end_row - dest.start_row;
  const int columns = dest.end_col - dest.start_col;
  if (rows <= 0 || columns <= 0 || dest.start_row < 0 || dest.start_col < 0 || src.start_row < 0 ||
      src.start_col < 0 || dest.end_row > grid_.rows || src.start_row + rows > grid_.rows ||
      dest.end_col > grid_.columns || src.start_col + columns > grid_.columns) {
    return 1;
  }
  // Rows one at a time, in the order that does not overwrite a row before it has moved.
  const bool upward = dest.start_row <= src.start_row;
  for (int i = 0; i < rows; ++i) {
    const int row = upward ? i : rows - 1 - i;
    const std::span<Cell> from = grid_.Row(src.start_row + row).subspan(src.start_col, columns);
    const std::span<Cell> to = grid_.Row(dest.start_row + row).subspan(dest.start_col, columns);
    if (dest.start_col <= src.start_col) {
      std::copy(from.begin(), from.end(), to.begin());
    } else {
      std::copy_backward(from.begin(), from.end(), to.end());
    }
  }
  return 1;
}

int ShellScreen::ScrollRect(VTermRect rect, int downward, int rightward) {
  rect = Clip(rect, grid_);
  const int rows = rect.end_row - rect.start_row;
  const int columns = rect.end_col - rect.start_col;
  const bool whole_rows = rect.start_col == 0 && rect.end_col == grid_.columns;
  // Whole rows leaving the top of the main screen are kept, as a terminal's history keeps them.
  if (!alternate_ && rect.start_row == 0 && whole_rows && downward > 0) {
    for (int row = 0; row < std::min(downward, rows); ++row) scrollback_.Push(grid_.Row(row));
  }
  if (std::abs(downward) >= rows || std::abs(rightward) >= columns) return Erase(rect);
  // The whole screen scrolling up or down (every line feed of a flood) turns the ring of rows.
  if (whole_rows && rows == grid_.rows && rightward == 0) {
    const Cell erased = ErasedCell(pen_);
    for (int i = 0; i < std::abs(downward); ++i) {
      if (downward > 0) {
        grid_.RotateUp();
      } else {
        grid_.RotateDown();
      }
      const std::span<Cell> freed = grid_.Row(downward > 0 ? rows - 1 : 0);
      std::fill(freed.begin(), freed.end(), erased);
    }
    return 1;
  }
  // What stays in the rectangle moves by (-downward, -rightward); what it leaves is erased. The
  // two axes work alike: on each, the destination and source give up `by` cells at opposite ends
  // and the freed band lies where the source gave them up.
  VTermRect dest = rect;
  VTermRect src = rect;
  VTermRect freed_rows = rect;
  VTermRect freed_columns = rect;
  const auto shift = [](int by, int& dest_start, int& dest_end, int& src_start, int& src_end,
                        int& freed_start, int& freed_end) {
    if (by >= 0) {
      dest_end -= by;
      src_start += by;
      freed_start = freed_end - by;
    } else {
      dest_start -= by;
      src_end += by;
      freed_end = freed_start - by;
    }
  };
  shift(downward, dest.start_row, dest.end_row, src.start_row, src.end_row, freed_rows.start_row,
        freed_rows.end_row);
  shift(rightward, dest.start_col, dest.end_col, src.start_col, src.end_col, freed_columns.start_col,
        freed_columns.end_col);
  MoveRect(dest, src);
  if (downward != 0) Erase(freed_rows);
  if (rightward != 0) Erase(freed_columns);
  return 1;
}

int ShellScreen::SetPenAttr(VTermAttr attr, const VTermValue& value) {
  const auto flag = [&](std::uint8_t bit) {
    pen_.flags = static_cast<std::uint8_t>(value.boolean != 0 ? pen_.flags | bit : pen_.flags & ~bit);
  };
  switch (attr) {
    case VTERM_ATTR_BOLD: flag(CellStyle::kBold); break;
    case VTERM_ATTR_ITALIC: flag(CellStyle::kItalic); break;
    case VTERM_ATTR_BLINK: flag(CellStyle::kBlink); break;
    case VTERM_ATTR_REVERSE: flag(CellStyle::kReverse); break;
    case VTERM_ATTR_STRIKE: flag(CellStyle::kStrike); break;
    case VTERM_ATTR_UNDERLINE: pen_.underline = static_cast<std::uint8_t>(std::clamp(value.number, 0, 3)); break;
    case VTERM_ATTR_FOREGROUND: pen_.foreground = ColourOf(value.color); break;
    case VTERM_ATTR_BACKGROUND: pen_.background = ColourOf(value.color); break;
    default: break;  // alternative fonts: terminals show the one they have
  }
  return 1;
}

int ShellScreen::SetTermProp(VTermProp prop, const VTermValue& value) {
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: cursor_visible_ = value.boolean != 0; break;
    case VTERM_PROP_CURSORBLINK:
      cursor_blink_ = value.boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE: cursor_shape_ = value.number; break;
    case VTERM_PROP_ALTSCREEN: SwitchScreen(value.boolean != 0); break;
    case VTERM_PROP_TITLE: requests_.title = PrintableTitle(value.string != nullptr ? value.string : ""); break;
    case VTERM_PROP_ICONNAME:
      requests_.icon_name = PrintableTitle(value.string != nullptr ? value.string : "");
      break;
    case VTERM_PROP_MOUSE: requests_.mouse = value.number; break;
    default: break;  // reverse screen: shown as written
  }
  return 1;
}

void ShellScreen::SwitchScreen(bool alternate) {
  if (alternate == alternate_) return;
  // The alternate screen takes its memory when a program first asks for it.
  if (other_.rows == 0) other_.Resize(grid_.rows, grid_.columns, Cell{});
  std::swap(grid_, other_);
  alternate_ = alternate;
}

void ShellScreen::Resize(int rows, int columns) {
  if (rows == grid_.rows && columns == grid_.columns) return;
  model_.Resize(rows, columns);
}

// libvterm asks before it moves the cursor: rows above a cursor that would fall off the new
// bottom leave through the top (into the history, from the main screen), and the cursor follows
// them up by `delta`.
int ShellScreen::ResizeScreens(int rows, int columns, VTermPos& delta) {
  const int leaving = std::max(0, cursor_.row + 1 - rows);
  const auto resize = [&](CellGrid& grid, bool main) {
    CellGrid resized;
    resized.Resize(rows, columns, Cell{});
    for (int row = 0; row < leaving && main; ++row) scrollback_.Push(grid.Row(row));
    for (int row = 0; row < rows && row + leaving < grid.rows; ++row) {
      const std::span<const Cell> from = grid.Row(row + leaving);
      const auto count = static_cast<std::size_t>(std::min(columns, grid.columns));
      std::copy_n(from.begin(), count, resized.Row(row).begin());
      // A wide character cut in half by the new edge is a blank.
      if (count > 0 && resized.At(row, static_cast<int>(count) - 1).width == 2) {
        resized.At(row, static_cast<int>(count) - 1) = Cell{};
      }
    }
    grid = std::move(resized);
  };
  resize(grid_, !alternate_);
  if (other_.rows > 0) resize(other_, alternate_);
  delta.row = -leaving;
  return 1;
}

void PaintShellScreen(const ShellScreen& screen, std::uint64_t& scrolled_shown, Picture& picture) {
  picture.kept = &screen.grid();
  picture.grid = CellGrid{};
  picture.cursor = {screen.cursor().row, screen.cursor().col, screen.CursorVisible(), screen.CursorStyle()};
  picture.alternate_screen = screen.AlternateScreen();
  picture.scrolled_off = 0;
  if (screen.AlternateScreen()) return;  // its lines wait until the main screen is back
  const Scrollback& scrollback = screen.scrollback();
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(scrollback.pushed() - scrolled_shown, scrollback.size()));
  picture.scrolled_off = count;
  // By their numbers, which stay theirs while older lines go.
  const std::uint64_t first = scrollback.pushed() - count;
  picture.scrolled_line = [&scrollback, first](std::size_t i) -> const CompactLine& {
    return scrollback.Pushed(first + i);
  };
  scrolled_shown = scrollback.pushed();
}

}  // namespace tambrix
