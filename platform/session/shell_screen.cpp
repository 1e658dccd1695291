#include "platform/session/shell_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/display/cp437.h"
#include "platform/display/pc_colour.h"
#include "platform/session/plain_text.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr int kRowBytes = Pc::kColumns * 2;

bool IsContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

VTermRect Clip(VTermRect rect) {
  rect.start_row = std::max(rect.start_row, 0);
  rect.start_col = std::max(rect.start_col, 0);
  rect.end_row = std::min(rect.end_row, Pc::kRows);
  rect.end_col = std::min(rect.end_col, Pc::kColumns);
  return rect;
}

int PcColourOf(const VTermColor& colour, int default_colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return default_colour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return PcColourOfXterm(colour.indexed.idx);
  return NearestPcColour({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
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
          Self(user).SetPen(Pen{});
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
    // The shell's screen is 80 x 25 for good, and a line of double-width glyphs has no PC form.
    .resize = [](int, int, VTermPos*, void*) { return 1; },
    .setlineinfo = [](int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; },
};

ShellScreen::ShellScreen(Pc& pc)
    : pc_(pc), cells_(pc.ActiveDisplay().data()), vterm_(vterm_new(Pc::kRows, Pc::kColumns)) {
  if (vterm_ == nullptr) throw std::bad_alloc();
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(
      vterm_, [](const char* bytes, std::size_t size, void* user) { Self(user).output_.append(bytes, size); },
      this);
  state_ = vterm_obtain_state(vterm_);
  // Reset before the callbacks are in place: the reset's erase must not wipe what the PC already
  // shows (the start-up messages above the shell's first prompt).
  vterm_state_reset(state_, 1);
  vterm_state_set_callbacks(state_, &kCallbacks, this);
  SetPen(Pen{});
  for (int i = 0; i < Pc::kScreenBytes; i += 2) {
    other_screen_[i] = ' ';
    other_screen_[i + 1] = 0x07;
  }
}

ShellScreen::~ShellScreen() { vterm_free(vterm_); }

// Everything goes to libvterm through here, past the guard against the sequences it mishandles.
void ShellScreen::Parse(std::string_view bytes) {
  while (!bytes.empty()) {
    const SequenceGuard::Result scanned = guard_.Scan(bytes);
    std::string_view part = bytes.substr(0, scanned.length);
    bytes.remove_prefix(scanned.length);
    // A C1 control in UTF-8 shows as a blank: its last byte completes U+00A0 instead, which
    // leaves libvterm's decoder where it would have been.
    std::string blanked;
    if (!guard_.C1Controls().empty()) {
      blanked = part;
      for (const std::size_t at : guard_.C1Controls()) blanked[at] = '\xA0';
      part = blanked;
    }
    switch (scanned.found) {
      case SequenceGuard::Found::kNothing: Input(part); break;
      case SequenceGuard::Found::kRepeat:
        // Everything up to the final byte first, so that the glyph REP would repeat is known.
        // With nothing libvterm could repeat without looping for ever, CAN cancels the sequence.
        Input(part.substr(0, part.size() - 1));
        Input(repeatable_ ? "b" : "\x18");
        break;
      case SequenceGuard::Found::kAlignment:
        Input(part);
        repeatable_ = false;  // its glyphs are not the ones REP would repeat
        break;
      case SequenceGuard::Found::kTooManyParameters:
      case SequenceGuard::Found::kDeviceControlStart:
        // CAN instead of the last byte ends what came before it.
        Input(part.substr(0, part.size() - 1));
        Input("\x18");
        break;
      case SequenceGuard::Found::kStrayControl: Input(part.substr(0, part.size() - 1)); break;
      case SequenceGuard::Found::kDiscard: break;
      case SequenceGuard::Found::kDeviceControlEnd: AnswerDeviceControl(guard_.DeviceControlString()); break;
      case SequenceGuard::Found::kEscapeAfterDeviceControl: Input("\x1b"); break;
    }
  }
}

// Status requests (DECRQSS) reach libvterm whole and clean, and only those it answers: SGR, the
// scroll region, the side margins, the cursor shape and character protection. Any other is
// answered as one the terminal does not know; other DCS strings mean nothing to libvterm.
void ShellScreen::AnswerDeviceControl(std::string_view request) {
  static constexpr std::string_view kAnswered[] = {"$qm", "$qr", "$qs", "$q q", "$q\"q"};
  if (std::find(std::begin(kAnswered), std::end(kAnswered), request) != std::end(kAnswered)) {
    Input("\x1bP" + std::string(request) + "\x1b\\");
  } else if (request.starts_with("$q")) {
    output_ += "\x1bP0$r\x1b\\";
  }
}

// Every write to libvterm ends with a NUL, which its parser passes over: its text handler keeps
// the characters of a stretch of text in an array of as many as there are bytes left in the
// write, and text after a broken UTF-8 character can decode into one more. An ESC inside a string
// goes in the same write as the byte after it, or libvterm mis-measures the string an ST ends;
// such an ESC at the end of a part waits for the next.
void ShellScreen::Input(std::string_view part) {
  if (part.empty()) return;
  input_.clear();
  if (string_escape_held_) input_ += '\x1b';
  string_escape_held_ = part.back() == '\x1b' && guard_.StringEscapePending();
  if (string_escape_held_) part.remove_suffix(1);
  input_ += part;
  input_ += '\0';
  vterm_input_write(vterm_, input_.data(), input_.size());
}

// Text that will have scrolled away by the end of the piece is drawn here, straight into the
// cells and the scrollback; the parser sees its first line, is told where the rest left the
// cursor, and then sees the lines that push everything drawn here off the screen, so its state
// and the screen end up as if it had seen all. That holds only from a point where libvterm
// would draw the text the same way (see TakesPlainText).
//
// libvterm decodes text in ways that depend on where its writes end, so the bytes it sees are
// written in the same stretches as without the shortcut, except after the CR LF that ends a line
// of well-formed text: up to the end of the text's first line (which also ends any sequence under
// way when the text began), the move to the bottom row, and from the cut on together with
// whatever follows.
void ShellScreen::Write(std::string_view bytes) {
  std::size_t parsed = 0;
  std::size_t scanned = 0;
  while (!parse_everything_) {
    const std::optional<ScrolledAwayText> text = FindScrolledAwayText(bytes.substr(scanned));
    if (!text) break;
    const std::size_t skip = scanned + text->skip;
    const std::size_t cut = scanned + text->cut;
    Parse(bytes.substr(parsed, skip - parsed));
    parsed = skip;
    scanned += text->end;
    if (!TakesPlainText()) continue;
    TextCursor cursor{cursor_.row, cursor_.col};
    bells_ += DrawPlainText(bytes.substr(skip, cut - skip),
                            std::span<std::uint8_t, Pc::kScreenBytes>(cells_, Pc::kScreenBytes), cursor,
                            glyph_attribute_, erase_attribute_, alternate_ ? nullptr : &scrollback_);
    static_assert(kLinesBeforeCut >= Pc::kRows - 1,
                  "the text leaves the cursor at the start of the bottom row");
    Parse("\x1b[25;1H");
    parsed = cut;
  }
  Parse(bytes.substr(parsed));
}

// Whether libvterm would draw plain text from here on as DrawPlainText does: the text state the
// guard follows is plain, and libvterm reports (DECRQSS, DECRQM; the answers are kept from the
// shell) the whole screen as the scroll region and margins and automatic wrap on, and no row
// from the cursor down is of double width or height.
bool ShellScreen::TakesPlainText() {
  if (!guard_.AtGround() || !guard_.text().Plain()) return false;
  static_assert(Pc::kRows == 25 && Pc::kColumns == 80, "the answers below name the screen's size");
  static constexpr std::string_view kQuery = "\x1bP$qr\x1b\\\x1bP$qs\x1b\\\x1b[?7$p";
  static constexpr std::string_view kPlain = "\x1bP1$r1;25r\x1b\\\x1bP1$r1;80s\x1b\\\x1b[?7;1$y";
  const std::size_t before = output_.size();
  vterm_input_write(vterm_, kQuery.data(), kQuery.size());
  const bool plain = std::string_view(output_).substr(before) == kPlain;
  output_.resize(before);
  if (!plain) return false;
  for (int row = cursor_.row; row < Pc::kRows; ++row) {
    const VTermLineInfo* line = vterm_state_get_lineinfo(state_, row);
    if (line->doublewidth || line->doubleheight) return false;
  }
  return true;
}

void ShellScreen::FollowConsoleCursor() {
  const Console& console = pc_.console();
  const int row = console.CursorRow() - 1;
  const int column = console.CursorColumn() - 1;
  if (row == cursor_.row && column == cursor_.col) return;
  char move[24];
  const int size = std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
  Parse({move, static_cast<std::size_t>(size)});
}

// libvterm decodes UTF-8 across pieces only in some cases (a sequence cut after other text comes
// out as U+FFFD), so a cut sequence is kept here and finished with the next piece.
void ShellScreen::Feed(std::string_view bytes) {
  cells_ = pc_.ActiveDisplay().data();
  FollowConsoleCursor();
  if (held_back_size_ > 0) {
    std::size_t used = 0;
    while (IncompleteUtf8Tail({held_back_, held_back_size_}) > 0 && used < bytes.size() &&
           IsContinuation(bytes[used])) {
      held_back_[held_back_size_++] = bytes[used++];
    }
    const bool incomplete = IncompleteUtf8Tail({held_back_, held_back_size_}) > 0;
    if (incomplete && used == bytes.size()) return;
    // A sequence broken off by a byte that cannot continue it is one bad character.
    Parse(incomplete ? kUtf8Replacement : std::string_view(held_back_, held_back_size_));
    held_back_size_ = 0;
    bytes.remove_prefix(used);
  }
  const std::size_t tail = IncompleteUtf8Tail(bytes);
  Write(bytes.substr(0, bytes.size() - tail));
  std::memcpy(held_back_, bytes.data() + bytes.size() - tail, tail);
  held_back_size_ = tail;
}

std::string ShellScreen::TakeOutput() { return std::exchange(output_, {}); }

int ShellScreen::TakeBells() { return std::exchange(bells_, 0); }

int ShellScreen::PutGlyph(const VTermGlyphInfo& info, VTermPos pos) {
  // A combining mark with no glyph to combine with takes no cell.
  repeatable_ = info.width > 0;
  if (!repeatable_ || pos.row < 0 || pos.row >= Pc::kRows || pos.col < 0 || pos.col >= Pc::kColumns) return 1;
  std::uint8_t* cell = cells_ + pos.row * kRowBytes + pos.col * 2;
  cell[0] = UnicodeToCp437(info.chars[0]).value_or(kReplacementGlyph);
  cell[1] = glyph_attribute_;
  // A wide character covers the next cell too.
  for (int i = 1; i < info.width && pos.col + i < Pc::kColumns; ++i) {
    cell[i * 2] = ' ';
    cell[i * 2 + 1] = glyph_attribute_;
  }
  return 1;
}

int ShellScreen::MoveCursor(VTermPos pos) {
  cursor_ = pos;
  pc_.console().Locate(pos.row + 1, pos.col + 1);
  return 1;
}

int ShellScreen::Erase(VTermRect rect) {
  rect = Clip(rect);
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    std::uint8_t* cell = cells_ + row * kRowBytes + rect.start_col * 2;
    for (int column = rect.start_col; column < rect.end_col; ++column, cell += 2) {
      cell[0] = ' ';
      cell[1] = erase_attribute_;
    }
  }
  return 1;
}

int ShellScreen::MoveRect(VTermRect dest, VTermRect src) {
  const int rows = dest.end_row - dest.start_row;
  const int columns = dest.end_col - dest.start_col;
  if (rows <= 0 || columns <= 0 || dest.start_row < 0 || dest.start_col < 0 || src.start_row < 0 ||
      src.start_col < 0 || dest.end_row > Pc::kRows || src.start_row + rows > Pc::kRows ||
      dest.end_col > Pc::kColumns || src.start_col + columns > Pc::kColumns) {
    return 1;
  }
  std::uint8_t* to = cells_ + dest.start_row * kRowBytes + dest.start_col * 2;
  const std::uint8_t* from = cells_ + src.start_row * kRowBytes + src.start_col * 2;
  if (columns == Pc::kColumns) {
    std::memmove(to, from, static_cast<std::size_t>(rows) * kRowBytes);
    return 1;
  }
  // Rows one at a time, in the order that does not overwrite a row before it has moved.
  const bool upward = dest.start_row <= src.start_row;
  for (int i = 0; i < rows; ++i) {
    const int row = upward ? i : rows - 1 - i;
    std::memmove(to + row * kRowBytes, from + row * kRowBytes, static_cast<std::size_t>(columns) * 2);
  }
  return 1;
}

int ShellScreen::ScrollRect(VTermRect rect, int downward, int rightward) {
  rect = Clip(rect);
  const int rows = rect.end_row - rect.start_row;
  const int columns = rect.end_col - rect.start_col;
  // Whole rows leaving the top of the main screen are kept, as a terminal's history keeps them.
  if (!alternate_ && rect.start_row == 0 && rect.start_col == 0 && rect.end_col == Pc::kColumns &&
      downward > 0) {
    for (int row = 0; row < std::min(downward, rows); ++row) {
      scrollback_.Push(Scrollback::Row(cells_ + row * kRowBytes, kRowBytes));
    }
  }
  if (std::abs(downward) >= rows || std::abs(rightward) >= columns) return Erase(rect);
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
  Pen pen = pen_;
  switch (attr) {
    case VTERM_ATTR_BOLD: pen.bold = value.boolean != 0; break;
    case VTERM_ATTR_UNDERLINE: pen.underline = value.number != 0; break;
    case VTERM_ATTR_BLINK: pen.blink = value.boolean != 0; break;
    case VTERM_ATTR_REVERSE: pen.reverse = value.boolean != 0; break;
    case VTERM_ATTR_FOREGROUND: pen.foreground = PcColourOf(value.color, 7); break;
    case VTERM_ATTR_BACKGROUND: pen.background = PcColourOf(value.color, 0); break;
    default: return 1;  // italic, strike-through and fonts have no PC form
  }
  SetPen(pen);
  return 1;
}

// The PC attribute of the pen. On the monochrome adapter colours mean nothing, so the pen's
// emphasis becomes what that adapter shows: bright, underlined, reverse.
void ShellScreen::SetPen(const Pen& pen) {
  pen_ = pen;
  int attribute;
  int erase;
  if (pc_.VideoMode() == 7) {
    attribute = pen.reverse ? 0x70 : pen.underline ? 0x01 : 0x07;
    if (pen.bold) attribute |= 0x08;
    erase = pen.reverse ? 0x70 : 0x07;
  } else {
    int foreground = pen.foreground;
    int background = pen.background;
    if (pen.bold && foreground < 8) foreground += 8;
    if (pen.reverse) std::swap(foreground, background);
    // Bit 7 is blink, so a bright background keeps only its colour.
    attribute = (background & 7) << 4 | foreground;
    erase = attribute;
  }
  glyph_attribute_ = static_cast<std::uint8_t>(attribute | (pen.blink ? 0x80 : 0));
  erase_attribute_ = static_cast<std::uint8_t>(erase);
}

int ShellScreen::SetTermProp(VTermProp prop, const VTermValue& value) {
  Console& console = pc_.console();
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: console.ShowCursor(value.boolean != 0); break;
    case VTERM_PROP_ALTSCREEN: SwitchScreen(value.boolean != 0); break;
    case VTERM_PROP_CURSORSHAPE: {
      // The PC draws a block or an underline; a bar has no PC form and gets the PC's usual
      // underline.
      const bool mono = pc_.VideoMode() == 7;
      if (value.number == VTERM_PROP_CURSORSHAPE_BLOCK) {
        console.SetCursorShape(0, mono ? 13 : 7);
      } else {
        console.SetCursorShape(mono ? 11 : 6, mono ? 12 : 7);
      }
      break;
    }
    case VTERM_PROP_MOUSE: mouse_mode_ = value.number; break;
    default: break;  // titles, reverse screen and cursor blink have no PC form
  }
  return 1;
}

void ShellScreen::SwitchScreen(bool alternate) {
  if (alternate == alternate_) return;
  std::swap_ranges(cells_, cells_ + Pc::kScreenBytes, other_screen_.begin());
  alternate_ = alternate;
}

}  // namespace tambrix
