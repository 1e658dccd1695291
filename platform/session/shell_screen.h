#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "platform/session/scrollback.h"
#include "platform/session/sequence_guard.h"
#include "platform/terminal/cell.h"

namespace tambrix {

// What the shell's programs asked of the terminal beyond its cells, as libvterm reports it.
struct ShellRequests {
  std::string title;      // printable text only, bounded
  std::string icon_name;  // likewise
  int mouse = VTERM_PROP_MOUSE_NONE;
  friend bool operator==(const ShellRequests&, const ShellRequests&) = default;
};

// The shell's own terminal: its output, parsed by libvterm's state layer, drawn into cells of the
// real terminal's size (every character, colour and attribute as written), main and alternate
// screen, and the lines that leave the top of the main screen.
class ShellScreen {
 public:
  ShellScreen(int rows, int columns);
  ~ShellScreen();
  ShellScreen(const ShellScreen&) = delete;
  ShellScreen& operator=(const ShellScreen&) = delete;

  // Output of the shell, in pieces as they were read. A UTF-8 sequence cut at the end of a piece
  // waits for the next one. Plain text that scrolls off again within the piece is drawn without
  // the parser, unless `parse_everything` (for comparing the two ways).
  void Feed(std::string_view bytes);
  void set_parse_everything(bool parse_everything) { parse_everything_ = parse_everything; }

  // The terminal's new size: the screens keep their top-left cells; rows that would put the
  // cursor below the new bottom leave through the top first, as terminals do.
  void Resize(int rows, int columns);
  int rows() const { return grid_.rows; }
  int columns() const { return grid_.columns; }

  // libvterm's state of the shell's terminal, whose modes the shell's keyboard encodes keys by.
  VTerm* vterm() { return vterm_; }

  // Bytes for the shell's PTY: answers to the shell's queries (cursor position, device
  // attributes) and what its keyboard queued. Taking them empties the queue.
  void QueueForShell(std::string_view bytes) { output_.append(bytes); }
  std::string TakeOutput();

  // Bells rung since the last call.
  int TakeBells();

  // The screen the shell shows now, and its cursor.
  const CellGrid& grid() const { return grid_; }
  bool AlternateScreen() const { return alternate_; }
  VTermPos cursor() const { return cursor_; }
  bool CursorVisible() const { return cursor_visible_; }
  // As DECSCUSR numbers it; 0 while no program has set it (the terminal's own).
  int CursorStyle() const;
  const ShellRequests& requests() const { return requests_; }

  // The lines that scrolled off the top of the main screen.
  const Scrollback& scrollback() const { return scrollback_; }

  // libvterm's own state, for comparing it.
  VTermState* state() { return state_; }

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
  void Parse(std::string_view bytes);
  void Input(std::string_view part);
  void AnswerDeviceControl(std::string_view request);
  bool TakesPlainText();
  Cell ErasedCell() const;

  static const VTermStateCallbacks kCallbacks;

  VTerm* vterm_;
  VTermState* state_;
  CellGrid grid_;   // the screen shown
  CellGrid other_;  // the other one (main or alternate)
  CellStyle pen_;
  VTermPos cursor_{0, 0};  // where libvterm last put the cursor
  bool cursor_visible_ = true;
  bool cursor_blink_ = true;
  int cursor_shape_ = 0;  // libvterm's shape; 0 until a program sets one
  ShellRequests requests_;
  SequenceGuard guard_;
  bool string_escape_held_ = false;  // an ESC inside a string, not yet given to libvterm
  std::string input_;                // the write being given to libvterm
  bool repeatable_ = false;          // the last glyph has a width, so REP can repeat it
  bool alternate_ = false;
  char held_back_[4] = {};  // an incomplete UTF-8 sequence from the end of the last piece
  std::size_t held_back_size_ = 0;
  std::string output_;
  int bells_ = 0;
  Scrollback scrollback_;
  bool parse_everything_ = false;
};

}  // namespace tambrix
