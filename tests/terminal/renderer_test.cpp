#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <random>
#include <string>

#include "platform/display/pc_colour.h"
#include "platform/display/cp437.h"

namespace tambrix {
namespace {

using Cells = std::array<std::uint8_t, Pc::kScreenBytes>;

Cells BlankCells(std::uint8_t attribute = 0x07) {
  Cells cells;
  for (int i = 0; i < Pc::kScreenBytes; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attribute;
  }
  return cells;
}

void Put(Cells& cells, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char ch : text) {
    const int at = ((row - 1) * Pc::kColumns + (column++ - 1)) * 2;
    cells[at] = static_cast<std::uint8_t>(ch);
    cells[at + 1] = attribute;
  }
}

ScreenFrame FrameOf(const Cells& cells, int row = 1, int column = 1) {
  ScreenFrame frame{.cells = cells};
  frame.cursor_row = row;
  frame.cursor_column = column;
  return frame;
}

std::string Render(Renderer& renderer, const ScreenFrame& frame) {
  std::string out;
  renderer.Render(frame, out);
  return out;
}

// A terminal to play the renderer's output on: libvterm's own screen.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~VirtualTerminal() { vterm_free(vterm_); }

  void Feed(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, column}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_;
};

int PcColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour)) return SwapAnsiPcColour(colour.indexed.idx);
  for (int pc = 0; pc < 16; ++pc) {
    const Rgb& rgb = kCgaPalette[pc];
    if (rgb.red == colour.rgb.red && rgb.green == colour.rgb.green && rgb.blue == colour.rgb.blue) {
      return pc;
    }
  }
  return -1;
}

// The terminal shows every cell of the PC screen, and nothing beside it.
void ExpectShows(const VirtualTerminal& terminal, const Cells& cells, int rows, int columns) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const VTermScreenCell cell = terminal.Cell(row, column);
      if (row >= Pc::kRows || column >= Pc::kColumns) {
        ASSERT_EQ(cell.chars[0], 0u) << row << "," << column;
        continue;
      }
      const std::uint8_t code = cells[(row * Pc::kColumns + column) * 2];
      const std::uint8_t attribute = cells[(row * Pc::kColumns + column) * 2 + 1];
      ASSERT_EQ(cell.chars[0], Cp437ToUnicode(code)) << row << "," << column;
      ASSERT_EQ(PcColourOf(cell.fg), attribute & 0x0F) << row << "," << column;
      ASSERT_EQ(PcColourOf(cell.bg), (attribute >> 4) & 7) << row << "," << column;
      ASSERT_EQ(cell.attrs.blink, attribute >> 7) << row << "," << column;
    }
  }
}

struct Size {
  int rows;
  int columns;
  bool truecolor;
};

class RendererOnTerminal : public ::testing::TestWithParam<Size> {};

// Random screens and random changes to them, played on a terminal: the terminal always ends up
// showing exactly the PC screen, however the renderer chose to move and colour.
TEST_P(RendererOnTerminal, DiffFramesKeepTheTerminalEqualToTheScreen) {
  const Size size = GetParam();
  std::mt19937 random(42);
  VirtualTerminal terminal(size.rows, size.columns);
  Renderer renderer({.truecolor = size.truecolor});
  renderer.SetTerminalSize(size.rows, size.columns);
  Cells cells;
  for (std::uint8_t& byte : cells) byte = static_cast<std::uint8_t>(random());
  for (int round = 0; round < 60; ++round) {
    const int changes = round % 3 == 0 ? 1 : static_cast<int>(random() % 200);
    for (int i = 0; i < changes; ++i) {
      const int cell = static_cast<int>(random() % 2000);
      const int run = static_cast<int>(random() % 12) + 1;
      const std::uint8_t attribute = static_cast<std::uint8_t>(random());
      for (int k = cell; k < std::min(cell + run, 2000); ++k) {
        cells[k * 2] = static_cast<std::uint8_t>(random());
        cells[k * 2 + 1] = attribute;
      }
    }
    const int row = static_cast<int>(random() % 25) + 1;
    const int column = static_cast<int>(random() % 80) + 1;
    terminal.Feed(Render(renderer, FrameOf(cells, row, column)));
    ExpectShows(terminal, cells, size.rows, size.columns);
    ASSERT_EQ(terminal.Cursor().row, row - 1);
    ASSERT_EQ(terminal.Cursor().col, column - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererOnTerminal,
                         ::testing::Values(Size{25, 80, false}, Size{30, 100, true}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                  (info.param.truecolor ? "Truecolor" : "Ansi");
                         });

TEST(Renderer, FirstFrameIsFullThenOnlyChanges) {
  Renderer renderer({});
  Cells cells = BlankCells();
  Put(cells, 1, 1, "C:\\>", 0x07);
  const std::string first = Render(renderer, FrameOf(cells));
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;37;40mC:\\>", 0), 0u);
  EXPECT_EQ(Render(renderer, FrameOf(cells)), "");

  Put(cells, 3, 5, "X", 0x07);
  EXPECT_EQ(Render(renderer, FrameOf(cells)), "\x1b[3;5HX\x1b[H");
  // The cursor standing where the change is costs no move at all.
  Put(cells, 1, 1, "D", 0x07);
  EXPECT_EQ(Render(renderer, FrameOf(cells, 1, 2)), "D");
  // Further along the same row is a move forward.
  Put(cells, 1, 7, "Y", 0x07);
  EXPECT_EQ(Render(renderer, FrameOf(cells, 1, 8)), "\x1b[5CY");
}

TEST(Renderer, ColourChangesOnlyWhereTheColourChanges) {
  Renderer renderer({});
  Cells cells = BlankCells();
  Render(renderer, FrameOf(cells));
  Put(cells, 5, 1, "AAAA", 0x1E);
  Put(cells, 5, 5, "BBBB", 0x1F);
  Put(cells, 5, 9, "CC", 0x9F);
  Put(cells, 5, 11, "D", 0x1F);
  // yellow on blue, white on blue, blinking, not blinking; then back home
  EXPECT_EQ(Render(renderer, FrameOf(cells)), "\x1b[5H\x1b[93;44mAAAA\x1b[97mBBBB\x1b[5mCC\x1b[25mD\x1b[H");
}

TEST(Renderer, TruecolorUsesTheCgaPalette) {
  Renderer renderer({.truecolor = true});
  Cells cells = BlankCells(0x6E);  // yellow on brown
  const std::string out = Render(renderer, FrameOf(cells));
  EXPECT_NE(out.find("\x1b[0;38;2;255;255;85;48;2;170;85;0m"), std::string::npos);
}

TEST(Renderer, GlyphsAreUtf8AndNeverControls) {
  Renderer renderer({});
  Cells cells = BlankCells();
  Render(renderer, FrameOf(cells));
  Put(cells, 2, 1, std::string_view("\x00\x01\x1b\x7f\xc9\xdb\xff", 7), 0x07);
  EXPECT_EQ(Render(renderer, FrameOf(cells)),
            "\x1b[2H \xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82\xE2\x95\x94\xE2\x96\x88\xC2\xA0\x1b[H");
}

TEST(Renderer, SynchronizedOutputBracketsFramesThatChangeSomething) {
  Renderer renderer({.synchronized_output = true});
  Cells cells = BlankCells();
  const std::string first = Render(renderer, FrameOf(cells));
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_TRUE(first.ends_with("\x1b[?2026l"));
  EXPECT_EQ(Render(renderer, FrameOf(cells)), "");
}

TEST(Renderer, CursorShapeAndVisibility) {
  Renderer renderer({});
  Cells cells = BlankCells();
  ScreenFrame frame = FrameOf(cells, 4, 9);
  const std::string first = Render(renderer, frame);
  EXPECT_TRUE(first.ends_with("\x1b[4;9H\x1b[3 q\x1b[?25h")) << first;  // underline 6-7
  frame.cursor_start = 0;
  EXPECT_EQ(Render(renderer, frame), "\x1b[1 q");  // block 0-7
  frame.cursor_start = 4;
  EXPECT_EQ(Render(renderer, frame), "");  // half block still reads as a block
  frame.cursor_visible = false;
  EXPECT_EQ(Render(renderer, frame), "\x1b[?25l");
  frame.cursor_visible = true;
  frame.cursor_start = 0x20;  // the BIOS's cursor-off bit
  EXPECT_EQ(Render(renderer, frame), "");
  frame.cursor_start = 11;
  frame.monochrome = true;  // underline on the monochrome adapter's taller cell
  EXPECT_NE(Render(renderer, frame).find("\x1b[3 q\x1b[?25h"), std::string::npos);
}

TEST(Renderer, MonochromeShowsEmphasis) {
  Renderer renderer({});
  Cells cells = BlankCells();
  ScreenFrame frame = FrameOf(cells);
  frame.monochrome = true;
  Render(renderer, frame);
  Put(cells, 1, 1, "n", 0x07);
  Put(cells, 1, 2, "b", 0x0F);
  Put(cells, 1, 3, "u", 0x01);
  Put(cells, 1, 4, "r", 0x70);
  Put(cells, 1, 5, "h", 0x00);  // hidden
  Put(cells, 1, 6, "k", 0x87);
  Put(cells, 1, 7, "c", 0x1E);  // colours mean nothing here
  EXPECT_EQ(Render(renderer, frame), "n\x1b[0;1mb\x1b[0;4mu\x1b[0;7mr\x1b[0m \x1b[0;5mk\x1b[0;1mc\x1b[H");
}

TEST(Renderer, SmallTerminalGetsAMessageInstead) {
  Renderer renderer({});
  Cells cells = BlankCells();
  renderer.SetTerminalSize(24, 132);
  EXPECT_EQ(Render(renderer, FrameOf(cells)),
            "\x1b[0m\x1b[H\x1b[2J\x1b[?25l"
            "Tambrix needs a terminal of at least 80 x 25 (this one is 132 x 24).");
  EXPECT_EQ(Render(renderer, FrameOf(cells)), "");
  renderer.SetTerminalSize(25, 79);
  EXPECT_NE(Render(renderer, FrameOf(cells)).find("(this one is 79 x 25)."), std::string::npos);
  renderer.SetTerminalSize(25, 80);
  const std::string repaint = Render(renderer, FrameOf(cells));
  EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(repaint.find("\x1b[?25h"), std::string::npos);
}

TEST(Renderer, InvalidateRepaintsEverything) {
  Renderer renderer({});
  Cells cells = BlankCells();
  const std::string first = Render(renderer, FrameOf(cells));
  renderer.Invalidate();
  EXPECT_EQ(Render(renderer, FrameOf(cells)), first);
}

}  // namespace
}  // namespace tambrix
