#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "platform/session/scrollback.h"
#include "platform/session/vterm_model.h"
#include "platform/terminal/cell.h"
#include "platform/terminal/renderer.h"

namespace tambrix {

// What the shell's programs asked of the terminal beyond its cells, as libvterm reports it.
struct ShellRequests {
  std::string title;      // printable text only, bounded
  std::string icon_name;  // likewise
  int mouse = VTERM_PROP_MOUSE_NONE;
  friend bool operator==(const ShellRequests&, const ShellRequests&) = default;
};

// The shell's own terminal: its output, parsed by libvterm's state layer (past the repairs of
// VtermModel), drawn into cells of the real terminal's size (every character, colour and
// attribute as written), main and alternate screen, and the lines that leave the top of the main
// screen.
class ShellScreen {
 public:
  ShellScreen(int rows, int columns);
  ShellScreen(const ShellScreen&) = delete;
  ShellScreen& operator=(const ShellScreen&) = delete;

  // Output of the shell, in pieces as they were read. Plain text that scrolls off again within the piece is
  // drawn without the parser, unless `parse_everything` (for comparing the two ways).
  void Feed(std::string_view bytes);
  void set_parse_everything(bool parse_everything) { parse_everything_ = parse_everything; }

  // The terminal's new size: the screens keep their top-left cells; rows that would put the
  // cursor below the new bottom leave through the top first, as terminals do.
  void Resize(int rows, int columns);
  int rows() const { return grid_.rows; }
  int columns() const { return grid_.columns; }

  // Bytes for the shell's PTY: answers to the shell's queries (cursor position, device
  // attributes). Taking them empties the queue.
  std::string TakeOutput() { return model_.TakeOutput(); }

  // Bells rung since the last call.
  int TakeBells();

  // The screen the shell shows now, in screen order, and its cursor.
  const CellGrid& grid() const {
    grid_.PutInOrder();
    return grid_;
  }
  bool AlternateScreen() const { return alternate_; }
  VTermPos cursor() const { return cursor_; }
  bool CursorVisible() const { return cursor_visible_; }
  // As DECSCUSR numbers it; 0 for the terminal's own (until a program sets one, or again).
  int CursorStyle() const;
  const ShellRequests& requests() const { return requests_; }

  // The lines that scrolled off the top of the main screen.
  const Scrollback& scrollback() const { return scrollback_; }
  // Those from the scrollback's count `first` on have not reached the terminal yet.
  void KeepScrolledFrom(std::uint64_t first) { scrollback_.KeepFrom(first); }

  // libvterm's own state, for comparing it.
  VTermState* state() { return model_.state(); }

 private:
  int PutGlyph(const VTermGlyphInfo& info, VTermPos pos);
  int MoveCursor(VTermPos pos);
  int ScrollRect(VTermRect rect, int downward, int rightward);
  int MoveRect(VTermRect dest, VTermRect src);
  int Erase(VTermRect rect);
  int SetPenAttr(VTermAttr attr, const VTermValue& value);
  int SetTermProp(VTermProp prop, const VTermValue& value);
  int ResizeScreens(int rows, int columns, VTermPos& delta);
  void SwitchScreen(bool alternate);
  void Write(std::string_view bytes);

  static const VTermStateCallbacks kCallbacks;

  // The screen shown; its rows turn as a ring while output scrolls and are put in order when
  // somebody looks.
  mutable CellGrid grid_;
  CellGrid other_;  // the other one (main or alternate); none until the alternate is first shown
  CellStyle pen_;
  VTermPos cursor_{0, 0};  // where libvterm last put the cursor
  bool cursor_visible_ = true;
  bool cursor_blink_ = true;
  int cursor_shape_ = 0;  // libvterm's shape; 0 for the terminal's own
  ShellRequests requests_;
  bool alternate_ = false;
  int bells_ = 0;
  Scrollback scrollback_;
  bool parse_everything_ = false;
  VtermModel model_;  // last: its callbacks reach everything above
};

// The picture of the shell's screen as it stands: its cells, cursor and screen, and the lines that
// left the top of the main screen since `scrolled_shown` (as many as are still kept), which go into
// the terminal's own history; `scrolled_shown` moves on past them.
void PaintShellScreen(const ShellScreen& screen, std::uint64_t& scrolled_shown, Picture& picture);

}  // namespace tambrix
