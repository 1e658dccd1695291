// Giving the terminal back the shell's modes after Tambrix drew over it.
#include "platform/session/shadow_screen.h"
#include "platform/terminal/sgr.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

void AppendCursorPosition(std::string& out, int row, int col) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, col + 1);
  out += 'H';
}

// Designations of all four sets and the one shifted into GL.
void AppendCharsets(std::string& out, const Charsets& charsets) {
  static constexpr char kIntermediates[] = {'(', ')', '*', '+'};
  static constexpr const char* kShifts[] = {"\x0f", "\x0e", "\x1bn", "\x1bo"};
  for (int set = 0; set < 4; ++set) {
    out += '\x1b';
    out += kIntermediates[set];
    out += CharsetFinal(charsets.designated[set]);
  }
  out += kShifts[charsets.shifted];
}

void AppendMode(std::string& out, int mode, bool on) {
  out += "\x1b[?";
  AppendNumber(out, mode);
  out += on ? 'h' : 'l';
}

}  // namespace

std::string ShadowScreen::KnownState() { return "\x1b[?69l\x1b[r\x1b[?6l\x1b(B\x0f\x1b[4l\x1b[?7h\x1b[m"; }

// What cannot be given back: the terminal's tab stops and title are the shell's still, since
// Tambrix never changes them; the underline colour and overline, which the pen does not keep,
// stay off. A wrap that was pending is made pending again by writing the character before the
// cursor once more into its cell, which is exact unless the terminal draws that character at
// another width than the shadow screen counts.
std::string ShadowScreen::RestoreTerminal() const {
  std::string out;
  // Margins first: setting them moves the cursor.
  if (left_right_margins_) {
    AppendMode(out, 69, true);
    out += "\x1b[";
    AppendNumber(out, left_ + 1);
    out += ';';
    AppendNumber(out, right_ + 1);
    out += 's';
  }
  if (top_ != 0 || bottom_ != rows_ - 1) {
    out += "\x1b[";
    AppendNumber(out, top_ + 1);
    out += ';';
    AppendNumber(out, bottom_ + 1);
    out += 'r';
  }
  // A cursor position within the margins where origin mode is on, which setting it moves.
  const auto position = [&](const ScreenPosition& at, bool origin) {
    if (origin) AppendMode(out, 6, true);
    const int left = origin && left_right_margins_ ? left_ : 0;
    AppendCursorPosition(out, at.row - (origin ? top_ : 0), at.col - left);
  };
  if (const std::optional<SavedCursor>& saved = saved_[alternate_]) {
    position(saved->position, saved->origin);
    AppendSgr(CellStyle{}, saved->pen, false, out);
    AppendCharsets(out, saved->charsets);
    out +=
        "\x1b"
        "7";
    if (saved->origin) AppendMode(out, 6, false);
    out += "\x1b[m";
    AppendCharsets(out, Charsets{});
  }
  if (pending_wrap_) {
    const CellGrid& shown = grid();
    ScreenPosition at = cursor_;
    if (at.col > 0 && shown.At(at.row, at.col).width == 0) --at.col;
    const Cell& cell = shown.At(at.row, at.col);
    position(at, origin_);
    AppendSgr(CellStyle{}, cell.style, false, out);
    for (const char32_t ch : cell.chars) {
      if (ch != 0) AppendUtf8(out, ch);
    }
    out += "\x1b[m";
  } else {
    position(cursor_, origin_);
  }
  AppendSgr(CellStyle{}, pen_, false, out);
  AppendCharsets(out, charsets_);
  if (insert_) out += "\x1b[4h";
  if (!autowrap_) AppendMode(out, 7, false);
  AppendMode(out, 25, cursor_visible_);
  // The terminal's own cursor style (0) is the renderer's to put back: only it knows the style
  // the terminal reported as its own, and whether a picture of Tambrix's changed it.
  if (cursor_style_ != 0) {
    out += "\x1b[";
    AppendNumber(out, cursor_style_);
    out += " q";
  }
  if (cursor_blink_) AppendMode(out, 12, *cursor_blink_);
  out += modes_.keypad_application ? "\x1b=" : "\x1b>";
  AppendMode(out, 1, modes_.cursor_keys_application);
  // The mouse as the shell asked for it, in the encoding Tambrix reads.
  static constexpr int kTracking[] = {0, 9, 1000, 1002, 1003};
  const int tracking = kTracking[static_cast<int>(modes_.mouse)];
  for (const int mode : {9, 1000, 1002, 1003}) {
    if (mode != tracking) AppendMode(out, mode, false);
  }
  if (tracking != 0) {
    AppendMode(out, tracking, true);
    AppendMode(out, 1006, true);
  }
  AppendMode(out, 5, reverse_video_);
  if (charsets_.single_shift != 0) out += charsets_.single_shift == 2 ? "\x1bN" : "\x1bO";
  return out;
}

}  // namespace tambrix
