#include "platform/session/shell_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/pc_region.h"
#include "support/key_events.h"
#include "support/shell_rows.h"

namespace tambrix {
namespace {

class ShellScreenTest : public ::testing::Test {
 protected:
  std::string Row(int row) const { return ShellRow(screen, row); }
  const CellStyle& Style(int row, int column) const { return screen.grid().At(row - 1, column - 1).style; }
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(screen.cursor().row + 1, row);
    EXPECT_EQ(screen.cursor().col + 1, column);
  }

  ShellScreen screen{25, 80};
};

CellStyle Coloured(int foreground, int background = -1) {
  CellStyle style;
  if (foreground >= 0) style.foreground = Colour::Indexed(foreground);
  if (background >= 0) style.background = Colour::Indexed(background);
  return style;
}

TEST_F(ShellScreenTest, TextAndLineBreaks) {
  screen.Feed("hello\r\nworld\r\n\tx");
  EXPECT_EQ(Row(1), "hello");
  EXPECT_EQ(Row(2), "world");
  EXPECT_EQ(Row(3), "        x");
  EXPECT_EQ(Style(1, 1), CellStyle{});
  ExpectCursor(3, 10);
}

TEST_F(ShellScreenTest, ScrollsAtTheBottom) {
  screen.Feed("\x1b[44m");  // erased and scrolled-in cells take the background
  for (int line = 1; line <= 30; ++line) screen.Feed("line " + std::to_string(line) + "\r\n");
  EXPECT_EQ(Row(1), "line 7");
  EXPECT_EQ(Row(24), "line 30");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(Style(25, 40), Coloured(-1, 4));
  ExpectCursor(25, 1);
}

TEST_F(ShellScreenTest, ScrollRegionMovesOnlyItsRows) {
  for (int line = 1; line <= 25; ++line) {
    screen.Feed("\x1b[" + std::to_string(line) + "Hrow " + std::to_string(line));
  }
  screen.Feed("\x1b[5;10r\x1b[10H\n");  // line feed at the region's bottom
  EXPECT_EQ(Row(4), "row 4");
  EXPECT_EQ(Row(5), "row 6");
  EXPECT_EQ(Row(9), "row 10");
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), "row 11");
  screen.Feed("\x1b[5H\x1bM");  // reverse index at the region's top
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), "row 6");
  EXPECT_EQ(Row(10), "row 10");
  EXPECT_EQ(Row(11), "row 11");
}

TEST_F(ShellScreenTest, ScrollRegionWithSideMarginsMovesOnlyItsColumns) {
  for (int line = 1; line <= 5; ++line) {
    screen.Feed("\x1b[" + std::to_string(line) + "H" + std::string(12, char('a' + line - 1)));
  }
  screen.Feed("\x1b[?69h\x1b[4;8s\x1b[2;4r\x1b[4;5H\n");  // columns 4-8 of rows 2-4 go up
  EXPECT_EQ(Row(1), "aaaaaaaaaaaa");
  EXPECT_EQ(Row(2), "bbbcccccbbbb");
  EXPECT_EQ(Row(3), "cccdddddcccc");
  EXPECT_EQ(Row(4), "ddd     dddd");
  EXPECT_EQ(Row(5), "eeeeeeeeeeee");
  screen.Feed("\x1b[2;5H\x1bM");  // and down again
  EXPECT_EQ(Row(2), "bbb     bbbb");
  EXPECT_EQ(Row(3), "cccccccccccc");
  EXPECT_EQ(Row(4), "dddddddddddd");
}

TEST_F(ShellScreenTest, InsertAndDeleteCharactersShiftTheRow) {
  screen.Feed("abcdef\x1b[1;2H\x1b[2@");
  EXPECT_EQ(Row(1), "a  bcdef");
  screen.Feed("\x1b[3P");
  EXPECT_EQ(Row(1), "acdef");
}

TEST_F(ShellScreenTest, EraseLineAndScreen) {
  screen.Feed("0123456789\r\nabcdefghij\r\nABCDEFGHIJ");
  screen.Feed("\x1b[1;5H\x1b[K");   // to the end of the line
  screen.Feed("\x1b[2;5H\x1b[1K");  // to the cursor
  EXPECT_EQ(Row(1), "0123");
  EXPECT_EQ(Row(2), "     fghij");
  screen.Feed("\x1b[41m\x1b[3;3H\x1b[2K");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Style(3, 80), Coloured(-1, 1));
  screen.Feed("\x1b[0m\x1b[2J");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(Style(3, 80), CellStyle{});
}

TEST_F(ShellScreenTest, ColoursAndAttributesAsWritten) {
  struct Case {
    const char* sgr;
    CellStyle style;
  };
  const auto with = [](CellStyle style, std::uint8_t flags, std::uint8_t underline = 0) {
    style.flags = flags;
    style.underline = underline;
    return style;
  };
  const Case cases[] = {
      {"", CellStyle{}},
      {"\x1b[31m", Coloured(1)},
      {"\x1b[33;46m", Coloured(3, 6)},
      {"\x1b[1;91m", with(Coloured(9), CellStyle::kBold)},
      {"\x1b[104m", Coloured(-1, 12)},
      {"\x1b[38;5;202m", Coloured(202)},
      {"\x1b[48;5;17m", Coloured(-1, 17)},
      {"\x1b[38;2;200;100;0m",
       [] {
         CellStyle style;
         style.foreground = Colour{Colour::kRgb, 200, 100, 0};
         return style;
       }()},
      {"\x1b[3;5;7;9m", with(CellStyle{}, CellStyle::kItalic | CellStyle::kBlink | CellStyle::kReverse |
                                             CellStyle::kStrike)},
      {"\x1b[4m", with(CellStyle{}, 0, 1)},
      {"\x1b[21m", with(CellStyle{}, 0, 2)},
      {"\x1b[4:3m", with(CellStyle{}, 0, 3)},
      {"\x1b[31;44m\x1b[39;49m", CellStyle{}},
      {"\x1b[1;31;44m\x1b[0m", CellStyle{}},
  };
  int row = 1;
  for (const Case& c : cases) {
    screen.Feed("\x1b[0m\x1b[" + std::to_string(row) + "H" + c.sgr + "x");
    EXPECT_EQ(Style(row, 1), c.style) << "case " << row;
    ++row;
  }
}

// The pop-up's PC sees the shell's colours snapped to its 16, and on the monochrome adapter its
// emphasis.
TEST_F(ShellScreenTest, ColoursBecomePcAttributesForThePopUp) {
  struct Case {
    const char* sgr;
    std::uint8_t colour;
    std::uint8_t monochrome;
  };
  const Case cases[] = {
      {"", 0x07, 0x07},
      {"\x1b[31m", 0x04, 0x07},     // ANSI red is PC colour 4
      {"\x1b[34m", 0x01, 0x07},     // ANSI blue is PC colour 1
      {"\x1b[33;46m", 0x36, 0x07},  // brown on cyan
      {"\x1b[1;31m", 0x0C, 0x0F},   // bold brightens
      {"\x1b[1;91m", 0x0C, 0x0F},
      {"\x1b[96m", 0x0B, 0x07},
      {"\x1b[104m", 0x17, 0x07},  // bright backgrounds keep their colour only
      {"\x1b[7m", 0x70, 0x70},
      {"\x1b[31;47;7m", 0x47, 0x70},
      {"\x1b[5;32m", 0x82, 0x87},   // blink is bit 7
      {"\x1b[4;3;9m", 0x07, 0x01},  // no colour form; underline on the monochrome adapter
      {"\x1b[38;5;12m", 0x09, 0x07},
      {"\x1b[38;5;196m", 0x04, 0x07},  // 256 colours snap to the nearest
      {"\x1b[38;5;226m", 0x0E, 0x07},
      {"\x1b[38;5;250m", 0x07, 0x07},
      {"\x1b[48;5;17m", 0x17, 0x07},
      {"\x1b[38;2;200;100;0m", 0x06, 0x07},  // RGB snaps too
      {"\x1b[38;2;10;250;240m", 0x0B, 0x07},
      {"\x1b[48;2;160;0;0m", 0x47, 0x07},
  };
  int row = 1;
  for (const Case& c : cases) {
    screen.Feed("\x1b[0m\x1b[" + std::to_string(row) + "H" + c.sgr + "x");
    EXPECT_EQ(PcAttributeOf(Style(row, 1), false), c.colour) << "case " << row;
    EXPECT_EQ(PcAttributeOf(Style(row, 1), true), c.monochrome) << "case " << row;
    ++row;
  }
}

TEST_F(ShellScreenTest, AlternateScreenComesAndGoes) {
  for (const char* mode : {"1049", "1047"}) {
    SCOPED_TRACE(mode);
    screen.Feed("\x1b[H\x1b[2Jmain screen\r\nprompt$ ");
    screen.Feed(std::string("\x1b[?") + mode + "h");
    EXPECT_TRUE(screen.AlternateScreen());
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Row(2), "");
    screen.Feed("\x1b[Hfull-screen program");
    EXPECT_EQ(Row(1), "full-screen program");
    screen.Feed(std::string("\x1b[?") + mode + "l");
    EXPECT_FALSE(screen.AlternateScreen());
    EXPECT_EQ(Row(1), "main screen");
    EXPECT_EQ(Row(2), "prompt$");
    if (std::string(mode) == "1049") ExpectCursor(2, 9);  // saved on the way in
  }
}


TEST_F(ShellScreenTest, LinesLeavingTheTopOfTheMainScreenAreKeptWithTheirColours) {
  screen.Feed("\x1b[44m");
  for (int line = 1; line <= 30; ++line) screen.Feed("line " + std::to_string(line) + "\r\n");
  const Scrollback& history = screen.scrollback();
  ASSERT_EQ(history.size(), 6u);
  EXPECT_EQ(history.Line(0).text, "line 1");
  EXPECT_EQ(history.Line(5).text, "line 6");
  // The blue background the line was written on is kept with it.
  std::vector<Cell> row(80);
  ExpandLine(history.Line(0), row);
  EXPECT_EQ(row[0].style, Coloured(-1, 4));
  screen.Feed("\x1b[2S");  // scrolling up by a sequence keeps them too
  EXPECT_EQ(history.Line(7).text, "line 8");

  // Not a region below the top, nor the alternate screen.
  screen.Feed("\x1b[5;10r\x1b[10H\n\n\x1b[r");
  screen.Feed("\x1b[?1049h");
  for (int line = 1; line <= 30; ++line) screen.Feed("alternate\r\n");
  screen.Feed("\x1b[?1049l");
  EXPECT_EQ(history.size(), 8u);
}

// The same output through a screen that draws scrolled-away text itself and one that parses
// everything must leave the same screens, cursors, bells and scrollbacks.
TEST(ShellScreenShortcut, EndsAsIfEverythingWereParsed) {
  const auto flood = [](int lines, const std::string& text) {
    std::string out;
    for (int line = 0; line < lines; ++line) out += text + std::to_string(line) + "\r\n";
    return out;
  };
  std::string full_screen;
  for (int row = 0; row < 25; ++row) full_screen += std::string(80, static_cast<char>('A' + row));
  struct Size {
    int rows;
    int columns;
  };
  struct Case {
    const char* name;
    std::string stream;
  };
  const Case cases[] = {
      {"plain", flood(300, "line ") + "$ "},
      {"bells, tabs, backspaces, UTF-8", flood(100, "a\tb\bc\a \xC3\xA9\xE2\x94\x80 ") + flood(30, "x")},
      {"coloured", "\x1b[1;33;44m" + flood(200, "yellow ") + "\x1b[0m$ "},
      {"a colour on every line", flood(200, "\x1b[0;1;31mred\x1b[0m \x1b[92mgreen\x1b[m ") + "$ "},
      {"256 and 24-bit colours, rows scrolled in with a background",
       flood(200, "\x1b[38;5;208;48;2;10;20;30mdeep\x1b[49m \x1b[48;5;17m") + "\x1b[0m$ "},
      {"attributes on and off, the pen kept past the cut",
       "\x1b[1;3;4;5;7;9m" + flood(150, "all \x1b[22;23;24mhalf \x1b[21;25;27;29;39;49m ") + "$ "},
      {"a font before it, never reset", "\x1b[11;35m" + flood(150, "font \x1b[36m") + "$ "},
      {"empty parameters reset", flood(150, "\x1b[1;;4mreset\x1b[;7m ") + "$ "},
      {"SGRs it leaves to libvterm", flood(150, "\x1b[2mfaint\x1b[4:3mcurly\x1b[38;5mcut ") + "$ "},
      {"a sequence cut before it", "\x1b[3" + flood(120, "4m ")},
      {"an OSC string around it", "\x1b]0;" + flood(120, "title ") + "\a" + flood(60, "after ")},
      {"a scroll region", "\x1b[5;20r" + flood(200, "region ")},
      {"side margins", "\x1b[?69h\x1b[10;70s" + flood(200, "margins ")},
      {"from the top of a full screen", full_screen + "\x1b[H" + flood(60, "over ")},
      {"from the middle of a line", "\x1b[12;40H" + flood(60, "mid ")},
      {"long lines", flood(100, std::string(130, '=')) + flood(30, "short ")},
      {"line feeds without returns", std::string(60, '\n') + "x" + flood(60, "crlf ")},
      {"after the last column", "\x1b[1;80Hz" + flood(60, "wrap ")},
      {"alternate screen", "\x1b[?1049h" + flood(200, "alt ")},
      {"a repeat after it", flood(60, "rep ") + "\x1b[5b"},
      {"line drawing in G0", "\x1b(0" + flood(120, "lqqk ") + "\x1b(B" + flood(30, "x")},
      {"line drawing in G1, shifted in", "\x1b)0\x0e" + flood(120, "lqqk ") + "\x0f" + flood(30, "x")},
      {"insert mode", "\x1b[4h" + flood(120, "abc\rX") + "\x1b[4l" + flood(30, "x")},
      {"new line mode", "\x1b[20h" + flood(120, "a\nb")},
      {"no automatic wrap", "\x1b[?7l" + flood(100, std::string(130, '='))},
      {"tab stops of its own", "\x1b[3g\x1b[1;5H\x1bH\r" + flood(120, "\tx")},
      {"a double-width row below", "\x1b[24;1H\x1b#6\x1b[20;1H" + flood(60, "wide ")},
      {"wide characters and combining marks", flood(120, "\xE4\xB8\xAD\xF0\x9F\x98\x80 a\xD2\x83z ")},
      {"a broken character before it", "x\xE5\r" + flood(120, "after ")},
      {"a broken character, then lines that begin with UTF-8", "\xE5\r" + flood(120, "\xC3\xA9 ")},
  };
  for (const Size size : {Size{25, 80}, Size{40, 120}, Size{60, 200}}) {
    for (const Case& c : cases) {
      for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{777}}) {
        SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + " at " +
                     std::to_string(size.columns) + "x" + std::to_string(size.rows));
        ShellScreen fast(size.rows, size.columns);
        ShellScreen plain(size.rows, size.columns);
        plain.set_parse_everything(true);
        for (std::size_t at = 0; at < c.stream.size(); at += piece) {
          fast.Feed(std::string_view(c.stream).substr(at, piece));
          plain.Feed(std::string_view(c.stream).substr(at, piece));
        }
        for (int row = 1; row <= size.rows; ++row) EXPECT_EQ(ShellRow(fast, row), ShellRow(plain, row)) << row;
        EXPECT_TRUE(fast.grid().cells == plain.grid().cells);
        EXPECT_EQ(fast.cursor().row, plain.cursor().row);
        EXPECT_EQ(fast.cursor().col, plain.cursor().col);
        EXPECT_EQ(fast.TakeBells(), plain.TakeBells());
        // The pen as libvterm reports it, font included.
        fast.TakeOutput();
        plain.TakeOutput();
        fast.Feed("\x1bP$qm\x1b\\");
        plain.Feed("\x1bP$qm\x1b\\");
        EXPECT_EQ(fast.TakeOutput(), plain.TakeOutput());
        ASSERT_EQ(fast.scrollback().pushed(), plain.scrollback().pushed());
        for (std::size_t line = 0; line < plain.scrollback().size(); ++line) {
          ASSERT_EQ(fast.scrollback().Line(line).text, plain.scrollback().Line(line).text) << line;
          ASSERT_TRUE(fast.scrollback().Line(line) == plain.scrollback().Line(line)) << line;
        }
      }
    }
  }
}

TEST_F(ShellScreenTest, Utf8CutBetweenReadsIsJoined) {
  screen.Feed("a\xE2\x94");
  screen.Feed(
      "\x80"
      "b");
  screen.Feed("\xF0\x9F");  // a four-byte character in three pieces
  screen.Feed("\x98");
  screen.Feed(
      "\x80"
      "c");
  EXPECT_EQ(Row(1), "a\u2500b\U0001F600c");
  EXPECT_EQ(screen.grid().At(0, 3).width, 2);  // the emoji is wide
  EXPECT_EQ(screen.grid().At(0, 4).width, 0);
}

// libvterm gives them a width of -1: the cursor went back a column, and an HTS at the first
// column wrote before libvterm's array of tab stops. A control between the two bytes does not
// keep libvterm's decoder from joining them.
TEST_F(ShellScreenTest, C1ControlsInUtf8ShowAsBlanks) {
  screen.Feed(
      std::string("ab\xC2\x81"
                  "c\r\xC2\0\x9B\x1bHd",
                  12));
  EXPECT_EQ(Row(1), "\u00A0d\u00A0c");
  ExpectCursor(1, 3);
}

TEST_F(ShellScreenTest, BrokenUtf8IsOneReplacementGlyph) {
  screen.Feed("a\xE2\x94");
  screen.Feed("x");
  EXPECT_EQ(Row(1), "a\uFFFDx");
}

TEST_F(ShellScreenTest, UnicodeIsKeptAsWritten) {
  // é, box drawing, the euro, a wide character, a combining mark, a private-use symbol
  screen.Feed("\xC3\xA9 \xE2\x95\x94\xE2\x95\x90 \xE2\x82\xAC \xE4\xB8\xAD|e\xCC\x81 \xEE\x82\xB0");
  EXPECT_EQ(Row(1), "\u00E9 \u2554\u2550 \u20AC \u4E2D|e\u0301 \uE0B0");
  EXPECT_EQ(screen.grid().At(0, 7).width, 2);
  EXPECT_EQ(screen.grid().At(0, 10).chars[1], U'\u0301');
  ExpectCursor(1, 14);
}

TEST_F(ShellScreenTest, RepeatRepeatsTheLastGlyphAndNeverHangs) {
  struct Case {
    std::vector<std::string> pieces;
    std::string row;
  };
  const std::string lone_mark = "\xCC\x81";  // a combining mark with nothing to combine with
  const Case cases[] = {
      {{"x\x1b[3b"}, "xxxx"},
      {{"x\x1b[3\ab"}, "xxxx"},  // a control inside the sequence still counts
      {{"\x1b[3b"}, ""},         // nothing printed yet
      {{"\x1b[", "3b", "y"}, "y"},
      {{"\x1b\x80[3by"}, "y"},  // libvterm passes over the 0x80 inside the escape
      {{lone_mark + "\x1b[5by"}, "y"},
      {{lone_mark + "\x1b]0;title\x07\x1b(\x1b[2by"}, "y"},
      {{lone_mark + "\x1b[?2b\x1b[2 by"}, "y"},  // not REP at all
      {{"x" + lone_mark + "\x1b[2b"}, "x\u0301x\u0301x\u0301"},  // the mark combines with the x
      {{"x\x1b[5G" + lone_mark + "\x1b[2b"}, "x"},
  };
  int row = 1;
  for (const Case& c : cases) {
    ShellScreen fresh(25, 80);
    for (const std::string& piece : c.pieces) fresh.Feed(piece);
    EXPECT_EQ(ShellRow(fresh, 1), c.row) << "case " << row;
    ++row;
  }
  // The alignment pattern writes glyphs of its own; a REP after it must not trust them.
  ShellScreen fresh(25, 80);
  fresh.Feed(lone_mark + "\x1b#8\x1b[2b");
  EXPECT_EQ(ShellRow(fresh, 1), std::string(80, 'E'));
}

TEST_F(ShellScreenTest, SequencesWithMoreParametersThanLibvtermHoldsAreDropped) {
  auto sgr = [](int zeros, const char* last) {
    std::string s = "\x1b[";
    for (int i = 0; i < zeros; ++i) s += "0;";
    return s + last + "m";
  };
  screen.Feed(sgr(15, "31") + "a");  // 16 parameters: all there is room for
  EXPECT_EQ(Style(1, 1), Coloured(1));
  screen.Feed("\x1b[0m" + sgr(16, "31") + "b");  // one more
  EXPECT_EQ(Style(1, 2), CellStyle{});
  const std::string split = sgr(40, "1:2:3:31");
  screen.Feed(split.substr(0, 50));
  screen.Feed(split.substr(50) + "c");
  screen.Feed(sgr(20, "0").substr(0, 50) + "\x1b[32md");  // an escape ends it and counts
  EXPECT_EQ(Row(1), "abcd");
  EXPECT_EQ(Style(1, 3), CellStyle{});
  EXPECT_EQ(Style(1, 4), Coloured(2));
}

// libvterm read past its input when the ESC of a string's ST did not come right before the
// backslash in the same write: a control stood between them, or a piece ended after the ESC. Each
// piece sits in a buffer of exactly its size so that AddressSanitizer sees it.
TEST_F(ShellScreenTest, StringTerminatorsReachLibvtermWhole) {
  const std::string nul(1, '\0');
  const std::vector<std::vector<std::string>> cases = {
      {"\x1b]\x1b\x01\\x"},
      {"\x1b]0;title\x1b\x07\\x"},
      {"\x1bP1$q\x1b" + nul + "\\x"},
      {"\x1b]0;t\x1b", "\x7f", "\\x"},
      {"\x1b]0;t\x1b\x0a", "\\x"},  // the line feed is dropped with the rest
      {"\x1b]0;t\x1b\x01\x1b", "\x02\\x"},
      {"\x1bP1$q" + nul + nul + "\x12\x1b\x0c\\x"},
      {"\x1bP1$q" + nul, "\x1b", "\\x"},
      {"\x1b]0;t\x01\x1b", "\\x"},
      {"\x1b]0;t\x1b", "\x1b", "\\x"},  // a second ESC ends the string
  };
  int row = 1;
  for (const auto& pieces : cases) {
    ShellScreen fresh(25, 80);
    for (const std::string& piece : pieces) {
      const auto exact = std::make_unique<char[]>(piece.size());
      std::copy(piece.begin(), piece.end(), exact.get());
      fresh.Feed({exact.get(), piece.size()});
    }
    EXPECT_EQ(ShellRow(fresh, 1), "x") << "case " << row;
    ++row;
  }
}

TEST_F(ShellScreenTest, CursorPositionVisibilityAndShape) {
  EXPECT_EQ(screen.CursorStyle(), 0);  // the terminal's own until a program sets one
  screen.Feed("\x1b[5;10H");
  ExpectCursor(5, 10);
  screen.Feed("\x1b[?25l");
  EXPECT_FALSE(screen.CursorVisible());
  screen.Feed("\x1b[?25h\x1b[2 q");
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStyle(), 2);
  screen.Feed("\x1b[5 q");
  EXPECT_EQ(screen.CursorStyle(), 5);
  screen.Feed("\x1b[0 q");  // the terminal's own again, not libvterm's blinking block
  EXPECT_EQ(screen.CursorStyle(), 0);
  screen.Feed("\x1b[6 q\x1b[!p");  // and after the soft reset the reset command sends
  EXPECT_EQ(screen.CursorStyle(), 0);
}

TEST_F(ShellScreenTest, TitlesAndMouseModesAreKeptPrintable) {
  screen.Feed("\x1b]2;build \xE2\x9C\x93\x07\x1b]1;icon\x1b\\");
  EXPECT_EQ(screen.requests().title, "build \u2713");
  EXPECT_EQ(screen.requests().icon_name, "icon");
  screen.Feed("\x1b]0;a\x01\xC2\x9B" "b\x07");  // controls never reach the terminal
  EXPECT_EQ(screen.requests().title, "ab");
  screen.Feed("\x1b[?1002h");
  EXPECT_EQ(screen.requests().mouse, VTERM_PROP_MOUSE_DRAG);
  screen.Feed("\x1b[?1002l");
  EXPECT_EQ(screen.requests().mouse, VTERM_PROP_MOUSE_NONE);
}

// libvterm applied only the first mode of a sequence that sets several.
TEST_F(ShellScreenTest, EveryModeOfOneSequenceIsSet) {
  screen.Feed("\x1b[?1006;1000h");  // as ncurses turns mouse reporting on
  EXPECT_EQ(screen.requests().mouse, VTERM_PROP_MOUSE_CLICK);
  screen.TakeOutput();
  screen.Feed("\x1b[?1006$p\x1b[?1000$p");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[?1006;1$y\x1b[?1000;1$y");
  screen.Feed("\x1b[?1000;1006;25l");
  EXPECT_EQ(screen.requests().mouse, VTERM_PROP_MOUSE_NONE);
  EXPECT_FALSE(screen.CursorVisible());
  screen.Feed("\x1b[?1006$p");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[?1006;2$y");
}

// libvterm's full reset left mouse reporting on, its own idea of the alternate screen off
// without a word, and a blinking block for the cursor: after it the screen reports what a fresh
// one does.
TEST_F(ShellScreenTest, FullResetEndsMouseReportingAndTheAlternateScreen) {
  const ShellScreen fresh(25, 80);
  screen.Feed("main\x1b[?1049h\x1b[?1002h\x1b[?1006h\x1b[?25l\x1b[4 qalternate");
  ASSERT_TRUE(screen.AlternateScreen());
  screen.Feed("\x1b" "c");
  EXPECT_EQ(screen.requests(), fresh.requests());
  EXPECT_FALSE(screen.AlternateScreen());
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStyle(), fresh.CursorStyle());
  EXPECT_TRUE(screen.grid().cells == fresh.grid().cells);
  ExpectCursor(1, 1);
  screen.TakeOutput();
  screen.Feed("\x1b[?1002$p\x1b[?1006$p\x1b[?1047$p");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[?1002;2$y\x1b[?1006;2$y\x1b[?1047;2$y");
  screen.Feed("x\x1b[?1049h\x1b[?1049l");  // the screens still come and go
  EXPECT_EQ(Row(1), "x");
}

// Rows that would put the cursor below a new bottom leave through the top into the history;
// columns are cut or added at the right, and libvterm's idea of the size follows.
TEST_F(ShellScreenTest, ResizeKeepsTheCursorsRowsAndTheTopLeft) {
  for (int line = 1; line <= 24; ++line) screen.Feed("line " + std::to_string(line) + "\r\n");
  screen.Feed("$ ");
  screen.Resize(20, 100);
  EXPECT_EQ(screen.rows(), 20);
  EXPECT_EQ(screen.columns(), 100);
  EXPECT_EQ(screen.scrollback().size(), 5u);
  EXPECT_EQ(Row(1), "line 6");
  EXPECT_EQ(Row(20), "$");
  ExpectCursor(20, 3);
  screen.Feed("\x1b[999;999H\x1b[6n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[20;100R");
  screen.Resize(40, 30);
  EXPECT_EQ(Row(1), "line 6");
  ExpectCursor(20, 30);
  screen.Feed("\x1b[999;999H\x1b[6n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[40;30R");
}

TEST_F(ShellScreenTest, AnswersQueries) {
  screen.Feed("\x1b[3;7H\x1b[6n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[3;7R");
  EXPECT_EQ(screen.TakeOutput(), "");
  screen.Feed("\a\a");
  EXPECT_EQ(screen.TakeBells(), 2);
  EXPECT_EQ(screen.TakeBells(), 0);
}

// libvterm crashed on a status request for a setting it does not know, and dropped the part of a
// DCS string that a read ended in.
TEST_F(ShellScreenTest, StatusRequestsAreAnsweredAndNeverReachLibvtermBroken) {
  struct Case {
    std::vector<std::string> pieces;
    std::string answer;
  };
  const Case cases[] = {
      {{"\x1b[1;31m\x1bP$qm\x1b\\"}, "\x1bP1$r1;31m\x1b\\"},
      {{"\x1bP$", "q", "r\x1b", "\\"}, "\x1bP1$r1;25r\x1b\\"},
      {{"\x1bP$\nqs\x1b\\"}, "\x1bP1$r1;80s\x1b\\"},  // the controls inside are not part of it
      {{"\x1bP$q s\a"}, "\x1bP0$r\x1b\\"},
      {{"\x1bP$qz\x1b\\", "\x1bP1$qzz\x1b\\"}, "\x1bP0$r\x1b\\"},
      {{"\x1bP+q544e\x1b\\"}, ""},         // not a status request: ignored
      {{"\x1bP$qm\x18\x1bP$qm\x1a"}, ""},  // cancelled
  };
  for (const Case& c : cases) {
    ShellScreen fresh(25, 80);
    for (const std::string& piece : c.pieces) fresh.Feed(piece);
    EXPECT_EQ(fresh.TakeOutput(), c.answer) << c.pieces.front();
  }
  // An ESC that ends the string without a backslash begins the next sequence.
  screen.Feed("\x1bP$qm\x1b[2;3H\x1b[6n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[2;3R");
}

}  // namespace
}  // namespace tambrix
