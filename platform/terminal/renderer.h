#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/terminal/cell.h"

namespace tambrix {

// What the real terminal is to show: cells of the terminal's size and the cursor.
struct Picture {
  CellGrid grid;
  // A grid kept elsewhere, shown instead of `grid` as it is: the shell's own screen, which need
  // not be copied. Every picture sets it anew (the terminal host clears it before painting).
  const CellGrid* kept = nullptr;
  const CellGrid& cells() const { return kept != nullptr ? *kept : grid; }
  struct Cursor {
    int row = 0;  // 0-based
    int column = 0;
    bool visible = true;
    int style = 0;  // DECSCUSR: 0 the terminal's default, 1-2 block, 3-4 underline, 5-6 bar
  } cursor;
  // The PC's 80 x 25 screen is part of the picture: a smaller terminal gets a message instead.
  bool shows_pc = false;
  // The picture belongs on the terminal's alternate screen.
  bool alternate_screen = false;
};

struct RendererOptions {
  bool synchronized_output = false;  // bracket each frame with CSI ? 2026 h / l
};

// Turns pictures into the bytes that bring the real terminal up to date. It remembers what it
// sent, so a frame costs only its changes: changed cells, cursor moves where the next change is
// not where the cursor stands, style changes where the style changes. It draws only what Tambrix
// shows of its own (the PC, the history view) and what it puts back afterwards: the shell's
// output reaches the terminal as the shell wrote it, and the terminal draws it itself.
class Renderer {
 public:
  explicit Renderer(RendererOptions options);

  // The real terminal's size; a change repaints everything.
  void SetTerminalSize(int rows, int columns);
  // The cursor style the terminal reported as its own, which a picture's style 0 stands for.
  void SetOwnCursorStyle(std::optional<int> style) { own_cursor_style_ = style; }
  // Bracket frames with CSI ? 2026 h / l from now on.
  void SetSynchronizedOutput(bool on) { options_.synchronized_output = on; }
  // Forget what the terminal shows (after a resize, a stop and continue, a switch of screens,
  // anything else writing to it): the next frame repaints every cell, without clearing, so that
  // nothing of the screen goes into the terminal's history on the way.
  void Invalidate();
  // The terminal shows `shown` (drawn by itself from the shell's output, which the shadow screen
  // followed); the pen, the cursor and its look are not known.
  void Assume(const CellGrid& shown);
  // Scrolls what the terminal shows above `cursor_row` (0-based; the whole screen when not known)
  // into its history and blanks the rest, so that what was there before stays in its history
  // and the pictures start on a blank screen.
  void TakeOverScreen(std::optional<int> cursor_row, std::string& out);

  // Appends to out what the terminal needs to show picture; nothing when it shows it already.
  void Render(const Picture& picture, std::string& out);

 private:
  void RenderRow(int row, std::span<const Cell> now, std::string& out);
  std::span<const Cell> WholeCharacters(std::span<const Cell> cells);
  void RenderCursor(const Picture::Cursor& cursor, std::string& out);
  void RenderTooSmall(std::string& out);
  void WriteCell(const Cell& cell, int column, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void SetStyle(const CellStyle& style, std::string& out);

  RendererOptions options_;
  int rows_ = 25;
  int columns_ = 80;

  // What the terminal shows, as far as it is known.
  CellGrid shown_;
  bool shown_valid_ = false;
  bool too_small_shown_ = false;
  bool style_known_ = false;
  CellStyle style_;
  int row_ = -1;  // the terminal cursor, 0-based; -1 unknown
  int column_ = -1;
  int cursor_visible_ = -1;  // 0 hidden, 1 shown, -1 unknown
  int cursor_style_ = -1;    // the DECSCUSR style in effect; -1 unknown
  std::optional<int> own_cursor_style_;
  std::vector<Cell> whole_;  // a row with halves of wide characters made blanks
};

}  // namespace tambrix
