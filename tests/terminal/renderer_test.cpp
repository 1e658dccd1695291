#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/cells.h"

namespace tambrix {
namespace {

using testing_support::PutText;
using testing_support::WideTail;

Colour ColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return Colour{};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return Colour::Indexed(colour.indexed.idx);
  return Colour{Colour::kRgb, colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// What a libvterm cell shows, as a Cell. libvterm keeps no style for the second half of a wide
// character, so neither does this.
Cell CellOf(const VTermScreenCell& shown) {
  if (shown.chars[0] == 0xFFFFFFFF) return WideTail({});
  Cell cell;
  if (shown.chars[0] != 0) {
    cell.chars = {};
    for (int i = 0; i < kMaxCellChars && shown.chars[i] != 0; ++i) cell.chars[i] = shown.chars[i];
  }
  cell.width = static_cast<std::uint8_t>(shown.width);
  cell.style.foreground = ColourOf(shown.fg);
  cell.style.background = ColourOf(shown.bg);
  const std::pair<unsigned, std::uint8_t> flags[] = {
      {shown.attrs.bold, CellStyle::kBold},     {shown.attrs.italic, CellStyle::kItalic},
      {shown.attrs.blink, CellStyle::kBlink},   {shown.attrs.reverse, CellStyle::kReverse},
      {shown.attrs.strike, CellStyle::kStrike},
  };
  for (const auto& [on, flag] : flags) {
    if (on != 0) cell.style.flags |= flag;
  }
  cell.style.underline = static_cast<std::uint8_t>(shown.attrs.underline);
  return cell;
}

// Cell `column` of a row as a terminal shows it: the second half of a wide character without its
// style, half a wide character without its other half a blank.
Cell Comparable(std::span<const Cell> row, std::size_t column) {
  if (LoneHalf(row, column)) {
    Cell blank;
    blank.style = row[column].style;
    return blank;
  }
  return row[column].width == 0 ? WideTail({}) : row[column];
}

// A terminal to play the renderer's output on: libvterm's own screen, with the lines that scroll
// off its top kept as its history and the cursor's visibility and shape as last set.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.sb_pushline = &PushLine;
    callbacks_.settermprop = &SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~VirtualTerminal() { vterm_free(vterm_); }
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  Cell At(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, {row, column}, &cell);
    return CellOf(cell);
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }
  bool cursor_visible() const { return cursor_visible_; }
  // The DECSCUSR style that gives the shape and blinking in effect (1 also stands for 0).
  int cursor_style() const { return cursor_shape_ * 2 - (cursor_blink_ ? 1 : 0); }
  const std::vector<std::vector<Cell>>& history() const { return history_; }

 private:
  static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
    std::vector<Cell>& line = static_cast<VirtualTerminal*>(user)->history_.emplace_back();
    for (int column = 0; column < columns; ++column) line.push_back(CellOf(cells[column]));
    return 1;
  }
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& terminal = *static_cast<VirtualTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: terminal.cursor_visible_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORBLINK: terminal.cursor_blink_ = value->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE: terminal.cursor_shape_ = value->number; break;
      default: break;
    }
    return 1;
  }

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  std::vector<std::vector<Cell>> history_;
  bool cursor_visible_ = true;
  bool cursor_blink_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
};

std::string Render(Renderer& renderer, const Picture& picture) {
  std::string out;
  renderer.Render(picture, out);
  return out;
}

// The terminal shows every cell of the picture and its cursor.
void ExpectShows(const VirtualTerminal& terminal, const Picture& picture) {
  for (int row = 0; row < picture.grid.rows; ++row) {
    for (int column = 0; column < picture.grid.columns; ++column) {
      ASSERT_EQ(terminal.At(row, column), Comparable(picture.grid.Row(row), column)) << row << "," << column;
    }
  }
  ASSERT_EQ(terminal.cursor_visible(), picture.cursor.visible);
  if (!picture.cursor.visible) return;
  ASSERT_EQ(terminal.Cursor().row, picture.cursor.row);
  ASSERT_EQ(terminal.Cursor().col, picture.cursor.column);
  ASSERT_EQ(terminal.cursor_style(), std::max(picture.cursor.style, 1));
}

// Characters of every kind the renderer treats apart, with their width in libvterm: ASCII, other
// characters one column wide everywhere, characters one column wide in libvterm that other
// terminals may draw otherwise (private-use glyphs, dingbats), wide ones, and with combining
// marks.
struct Glyph {
  std::u32string chars;
  int width;
};
const std::vector<std::vector<Glyph>> kGlyphKinds = {
    {{U"a", 1}, {U"Z", 1}, {U"7", 1}, {U"~", 1}, {U"#", 1}},
    {{U"\u00e9", 1}, {U"\u0416", 1}, {U"\u2500", 1}, {U"\u20ac", 1}, {U"\ue0b0", 1}, {U"\u2714", 1}},
    {{U"\u65e5", 2}, {U"\u8a9e", 2}, {U"\U0001f600", 2}, {U"\U0001f30d", 2}, {U"\ud55c", 2}, {U"\uff26", 2}},
    {{U"e\u0301", 1}, {U"a\u0301\u0323", 1}, {U"\u65e5\u0301", 2}, {U"\u0416\u0308", 1}},
};

Colour RandomColour(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return Colour{};
    case 1: return Colour::Indexed(static_cast<int>(random() % 16));
    case 2: return Colour::Indexed(16 + static_cast<int>(random() % 240));
    default:
      return Colour{Colour::kRgb, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                    static_cast<std::uint8_t>(random())};
  }
}

CellStyle RandomStyle(std::mt19937& random) {
  CellStyle style;
  if (random() % 4 == 0) return style;
  style.foreground = RandomColour(random);
  style.background = RandomColour(random);
  // Concealed text is left out: libvterm 0.1.4 does not keep it.
  style.flags =
      static_cast<std::uint8_t>(random() & (CellStyle::kBold | CellStyle::kItalic | CellStyle::kBlink |
                                            CellStyle::kReverse | CellStyle::kStrike));
  if (random() % 3 == 0) style.underline = static_cast<std::uint8_t>(random() % 4);
  return style;
}

// Puts a cell into a row as the shell's screen does: a wide character that does not fit is not
// put; a wide character overwritten in part leaves its other half a blank where `repair`, else
// that half stays behind, as libvterm leaves it.
void Put(std::span<Cell> row, std::size_t column, const Cell& cell, bool repair) {
  const std::size_t end = column + (cell.width == 2 ? 2 : 1);
  if (end > row.size()) return;
  const auto blank = [](Cell& half) {
    half.chars = {U' '};
    half.width = 1;
  };
  if (repair && row[column].width == 0 && column > 0) blank(row[column - 1]);
  if (repair && row[end - 1].width == 2 && end < row.size()) blank(row[end]);
  row[column] = cell;
  if (cell.width == 2) row[column + 1] = WideTail(cell.style);
}

// A run of cells of one style somewhere in the row: characters of one kind, or blanks (which
// keep a background colour).
void PaintRun(std::span<Cell> row, std::mt19937& random) {
  const std::size_t columns = row.size();
  std::size_t column = random() % columns;
  const std::size_t end = random() % 4 == 0 ? columns : std::min(columns, column + 1 + random() % 30);
  const CellStyle style = RandomStyle(random);
  const std::size_t kind = random() % (kGlyphKinds.size() + 1);
  const bool repair = random() % 4 != 0;
  while (column < end) {
    Cell cell;
    cell.style = style;
    if (kind < kGlyphKinds.size()) {
      const Glyph& glyph = kGlyphKinds[kind][random() % kGlyphKinds[kind].size()];
      cell.chars = {};
      std::copy(glyph.chars.begin(), glyph.chars.end(), cell.chars.begin());
      cell.width = static_cast<std::uint8_t>(glyph.width);
    }
    Put(row, column, cell, repair);
    column += cell.width;
  }
}

struct Size {
  int rows;
  int columns;
};

class RendererOnTerminal : public ::testing::TestWithParam<Size> {};

// Random pictures and random changes to them played on a terminal: after every frame it shows
// exactly the picture. Every few frames the terminal is changed behind the renderer's back (as
// the shell's output draws on it) and the renderer told what it shows: the next frame still
// brings it to the picture.
TEST_P(RendererOnTerminal, ShowsEveryPicture) {
  const auto [rows, columns] = GetParam();
  std::mt19937 random(static_cast<unsigned>(rows * 1000 + columns));
  VirtualTerminal terminal(rows, columns);
  Renderer renderer({});
  renderer.SetTerminalSize(rows, columns);
  Picture picture;
  picture.grid.Resize(rows, columns, Cell{});
  for (int frame = 0; frame < 40; ++frame) {
    if (frame % 5 == 4) {
      Picture drawn_elsewhere = picture;
      for (int i = 0; i < rows; ++i)
        PaintRun(drawn_elsewhere.grid.Row(static_cast<int>(random() % rows)), random);
      Renderer other({});
      other.SetTerminalSize(rows, columns);
      terminal.Feed(Render(other, drawn_elsewhere));
      renderer.Assume(drawn_elsewhere.grid);
    }
    const int changes = frame == 0 ? 4 * rows : frame % 3 == 0 ? 1 : static_cast<int>(random() % 40);
    for (int i = 0; i < changes; ++i) PaintRun(picture.grid.Row(static_cast<int>(random() % rows)), random);
    picture.cursor = {.row = static_cast<int>(random() % rows),
                      .column = static_cast<int>(random() % columns),
                      .visible = random() % 5 != 0,
                      .style = 1 + static_cast<int>(random() % 6)};

    terminal.Feed(Render(renderer, picture));
    ASSERT_NO_FATAL_FAILURE(ExpectShows(terminal, picture)) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererOnTerminal,
                         ::testing::Values(Size{25, 80}, Size{40, 120}, Size{60, 200}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

// Renderer tests on exact bytes, at 80 x 25.
class RendererBytes : public ::testing::Test {
 protected:
  RendererBytes() { picture.grid.Resize(25, 80, Cell{}); }
  void Write(int row, int column, std::u32string_view text, const CellStyle& style = {}) {
    PutText(picture.grid.Row(row), column, text, style);
  }
  std::string Frame() { return Render(renderer, picture); }

  Renderer renderer{{}};
  Picture picture;
};

// Erasing the rows' blank ends of a first frame at 80 x 25, from row `from` (1-based).
std::string ErasedRows(int from) {
  std::string out;
  for (int row = from; row <= 25; ++row) out += "\x1b[" + std::to_string(row) + "H\x1b[K";
  return out;
}

TEST_F(RendererBytes, FirstFrameIsWholeThenOnlyChanges) {
  Write(0, 0, U"$ ls");
  picture.cursor = {.row = 0, .column = 4};
  EXPECT_EQ(Frame(), "\x1b[H\x1b[0m$ ls\x1b[K" + ErasedRows(2) + "\x1b[1;5H\x1b[?25h");
  EXPECT_EQ(Frame(), "");

  Write(2, 4, U"X");
  EXPECT_EQ(Frame(), "\x1b[3;5HX\x1b[1;5H");
  // A change where the cursor stands costs no move at all, one further along the row a move
  // forward.
  Write(0, 4, U"a");
  picture.cursor.column = 5;
  EXPECT_EQ(Frame(), "a");
  Write(0, 10, U"Y");
  picture.cursor.column = 11;
  EXPECT_EQ(Frame(), "\x1b[5CY");
  // A row that becomes blank from some column on is erased with one EL.
  Write(0, 1, U"     ");
  Write(0, 10, U" ");
  picture.cursor.column = 0;
  EXPECT_EQ(Frame(), "\x1b[1;3H\x1b[K\r");
}

TEST_F(RendererBytes, StyleChangesOnlyWhereTheStyleChanges) {
  picture.cursor.visible = false;
  Frame();
  const auto style = [](Colour foreground, Colour background, std::uint8_t flags = 0,
                        std::uint8_t underline = 0) {
    return CellStyle{
        .foreground = foreground, .background = background, .flags = flags, .underline = underline};
  };
  Write(4, 0, U"AAAA", style(Colour::Indexed(11), Colour::Indexed(4)));
  Write(4, 4, U"BBBB", style(Colour::Indexed(15), Colour::Indexed(4)));
  Write(4, 8, U"CC", style(Colour::Indexed(15), Colour::Indexed(4), CellStyle::kBlink));
  Write(4, 10, U"D", style(Colour::Indexed(15), Colour::Indexed(4)));
  Write(4, 11, U"E", style(Colour{Colour::kRgb, 1, 2, 3}, {}, CellStyle::kItalic));
  Write(4, 12, U"F", style(Colour::Indexed(196), {}, CellStyle::kItalic | CellStyle::kStrike, 2));
  Write(4, 13, U"G",
        style({}, Colour::Indexed(3), CellStyle::kBold | CellStyle::kReverse | CellStyle::kConceal, 3));
  Write(4, 14, U"H",
        style({}, Colour::Indexed(3), CellStyle::kBold | CellStyle::kReverse | CellStyle::kConceal, 1));
  // Blanks of a background colour are written; the default blanks after them are not.
  Write(4, 15, U"  ", style({}, Colour::Indexed(3)));
  // A change of more than 16 parameters goes out in two sequences: terminals keep no more.
  Write(4, 17, U"I",
        style(Colour{Colour::kRgb, 1, 2, 3}, Colour{Colour::kRgb, 4, 5, 6},
              CellStyle::kBold | CellStyle::kItalic | CellStyle::kBlink | CellStyle::kReverse |
                  CellStyle::kConceal | CellStyle::kStrike,
              3));
  EXPECT_EQ(Frame(),
            "\x1b[5H\x1b[93;44mAAAA\x1b[97mBBBB\x1b[5mCC\x1b[0;97;44mD\x1b[0;3;38;2;1;2;3mE"
            "\x1b[9;4:2;38;5;196mF\x1b[0;1;7;8;4:3;43mG\x1b[4mH\x1b[0;43m  "
            "\x1b[1;3;5;7;8;9;4:3;38;2;1;2;3m\x1b[48;2;4;5;6mI");
}

TEST_F(RendererBytes, GlyphsAreNeverControls) {
  picture.cursor.visible = false;
  Frame();
  const std::u32string controls = {0x1B, 0x07, 0x9B, 0x7F, 0x85, U'\u00e9'};
  Write(1, 0, controls);
  const std::string out = Frame();
  // Whatever the moves between them, the characters written are blanks in place of the controls.
  std::string written;
  for (std::size_t at = 0; at < out.size(); ++at) {
    if (out[at] == '\x1b') {
      ASSERT_EQ(out[at + 1], '[');
      // A CSI sequence ends at its final byte, 40h-7Eh.
      at = out.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{|}~", at + 2);
      ASSERT_NE(at, std::string::npos);
      continue;
    }
    written += out[at];
  }
  EXPECT_EQ(written, "     \u00e9");
}

// Told what the terminal shows, the renderer writes only what differs from it: a pop-up over a
// screen the terminal drew itself costs the pop-up's cells.
TEST_F(RendererBytes, AfterAssumeOnlyTheDifferenceIsWritten) {
  for (int row = 0; row < 25; ++row) Write(row, 0, U"line-" + std::u32string(1, U'a' + row));
  picture.cursor.visible = false;
  Renderer fresh({});
  fresh.SetTerminalSize(25, 80);
  fresh.Assume(picture.grid);
  Write(3, 5, U"X");
  std::string out;
  fresh.Render(picture, out);
  EXPECT_EQ(out, "\x1b[4;6H\x1b[0mX\x1b[?25l");
}

TEST(Renderer, SmallTerminalGetsAMessageWhileThePictureShowsThePc) {
  Renderer renderer({});
  Picture picture;
  picture.grid.Resize(24, 132, Cell{});
  PutText(picture.grid.Row(0), 0, U"$");
  picture.shows_pc = true;
  renderer.SetTerminalSize(24, 132);
  EXPECT_EQ(Render(renderer, picture),
            "\x1b[0m\x1b[H\x1b[J\x1b[?25l"
            "Tambrix needs a terminal of at least 80 x 25 (this one is 132 x 24).");
  EXPECT_EQ(Render(renderer, picture), "");
  // The shell's own screen fits any size.
  picture.shows_pc = false;
  const std::string shell = Render(renderer, picture);
  EXPECT_EQ(shell.rfind("\x1b[H\x1b[0m$\x1b[K", 0), 0u) << shell;
  renderer.SetTerminalSize(25, 79);
  picture.grid.Resize(25, 79, Cell{});
  picture.shows_pc = true;
  EXPECT_NE(Render(renderer, picture).find("(this one is 79 x 25)."), std::string::npos);

  // Once it fits, every cell is drawn again, as on a terminal never seen before.
  renderer.SetTerminalSize(25, 80);
  picture.grid.Resize(25, 80, Cell{});
  PutText(picture.grid.Row(3), 2, U"\u2554\u2550\u2557");
  Renderer fresh({});
  EXPECT_EQ(Render(renderer, picture), Render(fresh, picture));
}

// Half a wide character, as the shell's screen keeps one that a write cut in two or a picture
// wider than the terminal has at its edge, shows as a blank of its style: never the whole
// character over the cell beside it, nor a wide character in the last column, which terminals
// wrap to the next row.
TEST(Renderer, HalvesOfWideCharactersShowAsBlanks) {
  VirtualTerminal terminal(25, 80);
  Renderer renderer({});
  Picture picture;
  picture.grid.Resize(25, 100, Cell{});
  picture.cursor.visible = false;
  const CellStyle red{Colour::Indexed(1), {}, 0, 0};
  std::span<Cell> row = picture.grid.Row(0);
  PutText(row, 0, U"abcdef");
  terminal.Feed(Render(renderer, picture));

  PutText(row, 0, U"\u65e5");  // then "x" over its second half: the first is left alone
  PutText(row, 1, U"x");
  PutText(row, 3, U"\u65e5", red);  // then "y" over its first half
  PutText(row, 3, U"y");
  PutText(picture.grid.Row(24), 79, U"\u672c", red);  // cut by the terminal's edge
  renderer.Invalidate();
  terminal.Feed(Render(renderer, picture));
  Cell blank;
  EXPECT_EQ(terminal.At(0, 0), blank);
  EXPECT_EQ(terminal.At(0, 1).chars[0], U'x');
  EXPECT_EQ(terminal.At(0, 3).chars[0], U'y');
  blank.style = red;
  EXPECT_EQ(terminal.At(0, 4), blank);
  EXPECT_EQ(terminal.At(24, 79), blank);
  EXPECT_EQ(terminal.history().size(), 0u);

  PutText(row, 0, U"\u672c");  // the half changes: x stays
  row[1] = Cell{};
  PutText(row, 1, U"x");
  terminal.Feed(Render(renderer, picture));
  EXPECT_EQ(terminal.At(0, 1).chars[0], U'x');
}

TEST(Renderer, InvalidateRepaintsEverything) {
  Renderer renderer({});
  Picture picture;
  picture.grid.Resize(25, 80, Cell{});
  PutText(picture.grid.Row(7), 3, U"\u65e5\u672c x", CellStyle{Colour::Indexed(2), {}, 0, 0});
  const std::string first = Render(renderer, picture);
  renderer.Invalidate();
  EXPECT_EQ(Render(renderer, picture), first);
}

TEST(Renderer, SynchronizedOutputBracketsFramesThatChangeSomething) {
  Renderer renderer({.synchronized_output = true});
  Picture picture;
  picture.grid.Resize(25, 80, Cell{});
  const std::string first = Render(renderer, picture);
  EXPECT_EQ(first.rfind("\x1b[?2026h\x1b[H", 0), 0u);
  EXPECT_TRUE(first.ends_with("\x1b[?25h\x1b[?2026l"));
  EXPECT_EQ(Render(renderer, picture), "");
  picture.cursor.column = 1;
  EXPECT_EQ(Render(renderer, picture), "\x1b[?2026h\x1b[C\x1b[?2026l");
}

TEST(Renderer, CursorStyleAndVisibility) {
  Renderer renderer({});
  Picture picture;
  picture.grid.Resize(25, 80, Cell{});
  picture.cursor = {.row = 3, .column = 8, .style = 3};
  EXPECT_TRUE(Render(renderer, picture).ends_with("\x1b[4;9H\x1b[3 q\x1b[?25h"));
  picture.cursor.style = 2;
  EXPECT_EQ(Render(renderer, picture), "\x1b[2 q");
  picture.cursor.visible = false;
  EXPECT_EQ(Render(renderer, picture), "\x1b[?25l");
  picture.cursor.style = 6;  // a hidden cursor's style waits until it shows
  EXPECT_EQ(Render(renderer, picture), "");
  picture.cursor.visible = true;
  EXPECT_EQ(Render(renderer, picture), "\x1b[6 q\x1b[?25h");
  picture.cursor.row = 25;  // off the terminal: hidden
  EXPECT_EQ(Render(renderer, picture), "\x1b[?25l");
}

// Style 0 is the terminal's own cursor: the number it reported where it did; else DECSCUSR 0, and
// that only to undo a style of ours, since xterm and urxvt show 0 as a blinking block.
TEST(Renderer, TheTerminalsOwnCursorStyle) {
  Picture picture;
  picture.grid.Resize(25, 80, Cell{});
  picture.cursor = {.row = 0, .column = 0, .style = 0};
  Renderer unreported({});
  EXPECT_EQ(Render(unreported, picture).find(" q"), std::string::npos) << "never touched";
  picture.cursor.style = 4;
  EXPECT_TRUE(Render(unreported, picture).starts_with("\x1b[4 q"));
  picture.cursor.style = 0;
  EXPECT_TRUE(Render(unreported, picture).starts_with("\x1b[0 q"));

  Renderer reported({});
  reported.SetOwnCursorStyle(2);
  EXPECT_NE(Render(reported, picture).find("\x1b[2 q"), std::string::npos);
}

// What the terminal showed before is scrolled into its history: the rows above the cursor, or
// every row where the cursor's row is not known; then the screen is blank.
TEST(Renderer, TakeOverScreenKeepsWhatWasThereInTheHistory) {
  for (const std::optional<int> cursor_row : {std::optional<int>(3), std::optional<int>()}) {
    VirtualTerminal terminal(25, 80);
    terminal.Feed("one\r\n\x1b[31mtwo\x1b[m\r\nthree\r\n");
    Renderer renderer({});
    std::string out;
    renderer.TakeOverScreen(cursor_row, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[25H" + std::string(cursor_row.value_or(25), '\n') + "\x1b[H\x1b[J");
    terminal.Feed(out);
    const std::vector<std::vector<Cell>>& history = terminal.history();
    ASSERT_EQ(history.size(), static_cast<std::size_t>(cursor_row.value_or(25)));
    EXPECT_EQ(testing_support::RowText(history[0]), "one");
    EXPECT_EQ(testing_support::RowText(history[1]), "two");
    EXPECT_EQ(history[1][0].style.foreground, Colour::Indexed(1));
    EXPECT_EQ(testing_support::RowText(history[2]), "three");
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(terminal.At(row, column), Cell{}) << row << "," << column;
    }

    // The screen is known blank: a picture costs only what is on it.
    Picture picture;
    picture.grid.Resize(25, 80, Cell{});
    PutText(picture.grid.Row(0), 0, U"$");
    picture.cursor = {.row = 0, .column = 1};
    EXPECT_EQ(Render(renderer, picture), "$\x1b[?25h");
  }
}

}  // namespace
}  // namespace tambrix
