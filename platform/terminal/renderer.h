#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/pc.h"

namespace tambrix {

// What the real terminal is to show: the PC's display buffer and its hardware cursor.
struct ScreenFrame {
  std::span<const std::uint8_t, Pc::kScreenBytes> cells;
  int cursor_row = 1;  // 1-based
  int cursor_column = 1;
  bool cursor_visible = true;
  int cursor_start = 6;  // scan lines, as the BIOS keeps them
  int cursor_end = 7;
  bool monochrome = false;  // the monochrome adapter: attributes are emphasis, not colours
};

// The frame the PC shows now (monochrome in video mode 7).
ScreenFrame FrameOf(const Pc& pc);

struct RendererOptions {
  bool truecolor = false;            // the exact CGA palette as 24-bit colour
  bool synchronized_output = false;  // bracket each frame with CSI ? 2026 h / l
};

// True for the COLORTERM values of terminals that take 24-bit colour.
bool TruecolorTerminal(const char* colorterm);

// Turns frames into the bytes that bring the real terminal up to date. It remembers what it sent,
// so a frame costs only its changes: changed cells, cursor moves where the next change is not
// where the cursor stands, colour changes where the colour changes. The picture takes the
// top-left 80 x 25 cells; the rest of a larger terminal stays blank.
class Renderer {
 public:
  explicit Renderer(RendererOptions options);

  // The real terminal's size; a change repaints everything.
  void SetTerminalSize(int rows, int columns);
  // Bracket frames with CSI ? 2026 h / l from now on.
  void SetSynchronizedOutput(bool on) { options_.synchronized_output = on; }
  // Forget what the terminal shows (after a resize, a stop and continue, anything else writing
  // to it): the next frame repaints everything.
  void Invalidate();

  // Appends to out what the terminal needs to show frame; nothing when it shows it already.
  void Render(const ScreenFrame& frame, std::string& out);

 private:
  struct Glyph {
    char bytes[3];
    std::uint8_t size;
  };

  void RenderCells(const ScreenFrame& frame, std::string& out);
  void RenderCursor(const ScreenFrame& frame, std::string& out);
  void RenderTooSmall(std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void SetStyle(std::uint8_t attribute, bool monochrome, std::string& out);

  RendererOptions options_;
  std::array<Glyph, 256> glyphs_;
  std::array<std::string, 16> foreground_sgr_;
  std::array<std::string, 8> background_sgr_;
  int rows_ = Pc::kRows;
  int columns_ = Pc::kColumns;

  // What the terminal shows, as far as it is known.
  std::array<std::uint8_t, Pc::kScreenBytes> shown_{};
  bool shown_valid_ = false;
  bool shown_monochrome_ = false;
  bool too_small_shown_ = false;
  int style_ = -1;  // the attribute (colour) or emphasis (monochrome) in effect; -1 unknown
  int row_ = -1;    // the terminal cursor, 0-based; -1 unknown
  int column_ = -1;
  int cursor_visible_ = -1;  // 0 hidden, 1 shown, -1 unknown
  int cursor_style_ = -1;    // the DECSCUSR style in effect; -1 unknown
};

}  // namespace tambrix
