#include "platform/terminal/renderer.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/display/cp437.h"
#include "platform/display/pc_colour.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr int kRowBytes = Pc::kColumns * 2;

void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// What the monochrome adapter makes of an attribute.
enum Emphasis { kBright = 1, kUnderline = 2, kReverse = 4, kBlink = 8, kHidden = 16 };

int EmphasisOf(std::uint8_t attribute) {
  switch (attribute & 0x77) {
    case 0x00: return kHidden;  // black on black shows nothing, blinking or not
    case 0x70: return kReverse | (attribute & 0x08 ? kBright : 0) | (attribute & 0x80 ? kBlink : 0);
    case 0x01: return kUnderline | (attribute & 0x08 ? kBright : 0) | (attribute & 0x80 ? kBlink : 0);
    default: return (attribute & 0x08 ? kBright : 0) | (attribute & 0x80 ? kBlink : 0);
  }
}

std::string TruecolorSgr(const char* prefix, const Rgb& rgb) {
  std::string sgr = prefix;
  for (int channel : {rgb.red, rgb.green, rgb.blue}) {
    sgr += ';';
    AppendNumber(sgr, channel);
  }
  return sgr;
}

}  // namespace

ScreenFrame FrameOf(const Pc& pc) {
  const Console& console = pc.console();
  return ScreenFrame{
      .cells = pc.ActiveDisplay(),
      .cursor_row = console.CursorRow(),
      .cursor_column = console.CursorColumn(),
      .cursor_visible = console.CursorVisible(),
      .cursor_start = console.CursorStart(),
      .cursor_end = console.CursorEnd(),
      .monochrome = pc.VideoMode() == 7,
  };
}

bool TruecolorTerminal(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

Renderer::Renderer(RendererOptions options) : options_(options) {
  for (int code = 0; code < 256; ++code) {
    std::string bytes;
    AppendUtf8(bytes, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    Glyph& glyph = glyphs_[code];
    bytes.copy(glyph.bytes, sizeof glyph.bytes);
    glyph.size = static_cast<std::uint8_t>(bytes.size());
  }
  // The PC's colour numbers and ANSI's differ in the order of red and blue.
  for (int colour = 0; colour < 16; ++colour) {
    const int ansi = SwapAnsiPcColour(colour);
    foreground_sgr_[colour] = options_.truecolor ? TruecolorSgr("38;2", kCgaPalette[colour])
                              : ansi < 8         ? "3" + std::to_string(ansi)
                                                 : "9" + std::to_string(ansi - 8);
    if (colour < 8) {
      background_sgr_[colour] =
          options_.truecolor ? TruecolorSgr("48;2", kCgaPalette[colour]) : "4" + std::to_string(ansi);
    }
  }
}

void Renderer::SetTerminalSize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  Invalidate();
}

void Renderer::Invalidate() {
  shown_valid_ = false;
  too_small_shown_ = false;
  style_ = -1;
  row_ = column_ = -1;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

void Renderer::Render(const ScreenFrame& frame, std::string& out) {
  if (rows_ < Pc::kRows || columns_ < Pc::kColumns) {
    RenderTooSmall(out);
    return;
  }
  if (too_small_shown_) Invalidate();
  if (frame.monochrome != shown_monochrome_) shown_valid_ = false;

  const std::size_t start = out.size();
  if (options_.synchronized_output) out += "\x1b[?2026h";
  const std::size_t body = out.size();
  RenderCells(frame, out);
  RenderCursor(frame, out);
  if (out.size() == body) {
    out.resize(start);
  } else if (options_.synchronized_output) {
    out += "\x1b[?2026l";
  }
}

void Renderer::RenderTooSmall(std::string& out) {
  if (too_small_shown_) return;
  const int rows = rows_;
  const int columns = columns_;
  Invalidate();
  out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25lTambrix needs a terminal of at least 80 x 25 (this one is ";
  AppendNumber(out, columns);
  out += " x ";
  AppendNumber(out, rows);
  out += ").";
  too_small_shown_ = true;
  cursor_visible_ = 0;
}

void Renderer::RenderCells(const ScreenFrame& frame, std::string& out) {
  const bool full = !shown_valid_;
  if (full) {
    // Clearing also blanks whatever of a larger terminal lies outside the picture.
    out += "\x1b[0m\x1b[H\x1b[2J";
    style_ = -1;
    row_ = column_ = 0;
    shown_monochrome_ = frame.monochrome;
  }
  const bool monochrome = frame.monochrome;
  for (int row = 0; row < Pc::kRows; ++row) {
    const std::uint8_t* now = frame.cells.data() + row * kRowBytes;
    std::uint8_t* was = shown_.data() + row * kRowBytes;
    if (!full && std::memcmp(now, was, kRowBytes) == 0) continue;
    for (int column = 0; column < Pc::kColumns; ++column) {
      const std::uint8_t code = now[column * 2];
      const std::uint8_t attribute = now[column * 2 + 1];
      if (!full && code == was[column * 2] && attribute == was[column * 2 + 1]) continue;
      MoveTo(row, column, out);
      SetStyle(attribute, monochrome, out);
      const Glyph& glyph = monochrome && EmphasisOf(attribute) == kHidden ? glyphs_[' '] : glyphs_[code];
      out.append(glyph.bytes, glyph.size);
      // Past the last column the cursor stands where this terminal's wrap rule puts it.
      column_ = column + 1 < Pc::kColumns ? column + 1 : -1;
    }
    std::memcpy(was, now, kRowBytes);
  }
  shown_valid_ = true;
}

void Renderer::RenderCursor(const ScreenFrame& frame, std::string& out) {
  // Bit 5 of the start line switches the PC's cursor off.
  const bool visible = frame.cursor_visible && (frame.cursor_start & 0x20) == 0 && frame.cursor_row >= 1 &&
                       frame.cursor_row <= Pc::kRows && frame.cursor_column >= 1 &&
                       frame.cursor_column <= Pc::kColumns;
  if (!visible) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  MoveTo(frame.cursor_row - 1, frame.cursor_column - 1, out);
  // A cursor that starts in the lowest quarter of the character cell is the PC's underline;
  // anything taller reads as a block. Both blink, as the PC's does.
  const int cell_height = frame.monochrome ? 14 : 8;
  const int style = frame.cursor_start >= cell_height * 3 / 4 ? 3 : 1;
  if (style != cursor_style_) {
    out += "\x1b[";
    AppendNumber(out, style);
    out += " q";
    cursor_style_ = style;
  }
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

void Renderer::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ >= 0 && column > column_) {
    out += "\x1b[";
    if (column - column_ > 1) AppendNumber(out, column - column_);
    out += 'C';
  } else {
    out += "\x1b[";
    if (row > 0 || column > 0) AppendNumber(out, row + 1);
    if (column > 0) {
      out += ';';
      AppendNumber(out, column + 1);
    }
    out += 'H';
  }
  row_ = row;
  column_ = column;
}

// The PC's bit 7 is blink, and the terminal is asked to blink (SGR 5), as the PC does by
// default; the background keeps colours 0-7.
void Renderer::SetStyle(std::uint8_t attribute, bool monochrome, std::string& out) {
  const int style = monochrome ? EmphasisOf(attribute) : attribute;
  if (style == style_) return;
  out += "\x1b[";
  if (monochrome) {
    out += '0';
    if (style & kBright) out += ";1";
    if (style & kUnderline) out += ";4";
    if (style & kBlink) out += ";5";
    if (style & kReverse) out += ";7";
  } else {
    const bool known = style_ >= 0;
    bool first = true;
    auto part = [&](std::string_view sgr) {
      if (!first) out += ';';
      out += sgr;
      first = false;
    };
    if (!known) part("0");
    if (!known || ((style ^ style_) & 0x0F)) part(foreground_sgr_[style & 0x0F]);
    if (!known || ((style ^ style_) & 0x70)) part(background_sgr_[(style >> 4) & 7]);
    const bool blink = (style & 0x80) != 0;
    if (known ? blink != ((style_ & 0x80) != 0) : blink) part(blink ? "5" : "25");
  }
  out += 'm';
  style_ = style;
}

}  // namespace tambrix
