/*
 * Tests ShadowScreen by feeding it bytes and reading back its rows, zero-based cursor, scrollback,
 * replies (TakeOutput) and the stream it passes on (TakeForTerminal). Most cases run through
 * ExpectCases, which builds a fresh 5 x 10 screen for each one. The last tests pair two screens.
 * One pair compares a whole feed against a byte-at-a-time feed. The other uses a second screen as
 * the real terminal, feeding it TakeForTerminal, a scribble, KnownState and RestoreTerminal, and
 * checks that both then react identically.
 */
#include "platform/session/shadow_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shadow_rows.h"

namespace tambrix {
namespace {

using testing_support::ShadowRows;

struct Case {
  std::string name;
  std::string bytes;
  std::string rows;  // '|' between them, blanks at their ends left out
  // Zero-based row and column; ten characters on a 10-column row leave {0, 9}, because the cursor
  // waits instead of wrapping.
  ScreenPosition cursor;
};

// Each case on a fresh screen of 5 x 10.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    // Labels every failure below with the case's name, since all cases share one test.
    SCOPED_TRACE(test.name);
    // A new screen per case, so modes, margins and pending wraps never leak from one case into the
    // next.
    ShadowScreen screen(5, 10);
    screen.Feed(test.bytes);
    EXPECT_EQ(ShadowRows(screen), test.rows);
    EXPECT_EQ(screen.cursor(), test.cursor);
  }
}

TEST(ShadowScreen, WrapsOnlyWhenTheNextCharacterComes) {
  ExpectCases({
      {"the cursor waits in the last column", "0123456789", "0123456789||||", {0, 9}},
      {"the next character wraps first", "0123456789x", "0123456789|x|||", {1, 1}},
      {"a carriage return ends the wait", "0123456789\rx", "x123456789||||", {0, 1}},
      {"a backspace too, from the last column", "0123456789\bx", "01234567x9||||", {0, 9}},
      {"a line feed too, and wraps nothing", "0123456789\nx", "0123456789|         x|||", {1, 9}},
      {"a move too", "0123456789\x1b[1;1Hx", "x123456789||||", {0, 1}},
      {"without autowrap the last column is written over", "\x1b[?7l0123456789xy", "012345678y||||", {0, 9}},
      {"turning autowrap off ends the wait", "0123456789\x1b[?7l\x1b[?7hx", "012345678x||||", {0, 9}},
      {"a save keeps it, and a restore brings it back",
       "0123456789\x1b"
       "7\x1b[3;3H\x1b"
       "8x",
       "0123456789|x|||",
       {1, 1}},
      {"at the bottom the wrap scrolls", "\x1b[5;1H0123456789x", "|||0123456789|x", {4, 1}},
  });
  // A cursor report during the wait still gives column 10, one-based, so the pending wrap never
  // moves the reported cursor.
  ShadowScreen screen(5, 10);
  screen.Feed("0123456789\x1b[6n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[1;10R");
}

// A wide character takes two cells. It is never split across a wrap or the right edge, and
// overwriting either half blanks the other.
TEST(ShadowScreen, WideCharactersNeverSplit) {
  ExpectCases({
      {"two columns",
       "\xE4\xB8\xAD"
       "x",
       "\xE4\xB8\xAD"
       "x||||",
       {0, 3}},
      {"one column left: wraps first, the column stays as it was",
       "\x1b[1;10H-\r123456789\xE4\xB8\xAD",
       "123456789-|\xE4\xB8\xAD|||",
       {1, 2}},
      {"in the last two columns the cursor waits on the second half",
       "12345678\xE4\xB8\xAD",
       "12345678\xE4\xB8\xAD||||",
       {0, 9}},
      {"writing over the second half blanks the first", "\xE4\xB8\xAD\bx", " x||||", {0, 2}},
      {"writing over the first half blanks the second", "\xE4\xB8\xAD\b\bx", "x||||", {0, 1}},
      {"deleting a character splits the pair",
       "a\xE4\xB8\xAD"
       "b\x1b[1;3H\x1b[P",
       "a b||||",
       {0, 2}},
      {"inserting pushes a wide character off the right edge",
       "12345678\xE4\xB8\xAD\r\x1b[@",
       " 12345678||||",
       {0, 0}},
      {"a combining mark joins the character before it",
       "e\xCC\x81\xCC\x88\xCC\xA3x",
       "e\xCC\x81\xCC\x88x||||",
       {0, 2}},
      {"a mark with nothing before it is dropped", "\xCC\x81x", "x||||", {0, 1}},
      {"a mark after a wide character joins it", "\xE4\xB8\xAD\xCC\x81", "\xE4\xB8\xAD\xCC\x81||||", {0, 2}},
  });
}

TEST(ShadowScreen, ScrollsWithinItsMargins) {
  // One letter at the start of each of the five rows shows which rows a scroll moved.
  const std::string filled = "\x1b[1;1Ha\x1b[2;1Hb\x1b[3;1Hc\x1b[4;1Hd\x1b[5;1He";
  ExpectCases({
      {"a line feed at the bottom margin", filled + "\x1b[2;4r\x1b[4;1H\n", "a|c|d||e", {3, 0}},
      {"below the region, at the bottom of the screen, nothing scrolls",
       filled + "\x1b[2;4r\x1b[5;1H\n",
       "a|b|c|d|e",
       {4, 0}},
      {"reverse index at the top margin", filled + "\x1b[2;4r\x1b[2;1H\x1bM", "a||b|c|e", {1, 0}},
      {"left and right margins: only their columns scroll",
       "\x1b[1;1Habcdef\x1b[2;1Hghijkl\x1b[?69h\x1b[1;2r\x1b[2;4s\x1b[2;3H\n",
       "ahijef|g   kl|||",
       {1, 2}},
      {"text wraps at the right margin to the left one",
       "\x1b[?69h\x1b[3;5s\x1b[1;3Habcdef",
       "  abc|  def|||",
       {1, 4}},
      {"insert and delete lines only inside the region",
       filled + "\x1b[2;4r\x1b[1;1H\x1b[L\x1b[3;1H\x1b[M",
       "a|b|d||e",
       {2, 0}},
  });
}

TEST(ShadowScreen, KeepsTheLinesThatLeaveTheTopOfTheMainScreen) {
  ShadowScreen screen(3, 10);
  screen.Feed("one\r\ntwo\r\nthree\r\nfour\r\n\x1b[2;3rfive\n\n\n");
  // "four\r\n" on a 3-row screen pushed "one" and then "two" off the top. The later region 2-3
  // excludes the top row, so its scrolls add nothing.
  ASSERT_EQ(screen.scrollback().size(), 2u);
  EXPECT_EQ(screen.scrollback().Line(0).text, "one");
  EXPECT_EQ(screen.scrollback().Line(1).text, "two");
  // From the alternate screen, nothing.
  screen.Feed("\x1b[r\x1b[?1049h\x1b[3;1H\n\n\n");
  EXPECT_EQ(screen.scrollback().size(), 2u);
}

TEST(ShadowScreen, OriginModeCountsFromTheMargins) {
  ShadowScreen screen(5, 10);
  screen.Feed("\x1b[2;4r\x1b[?6h");
  // Setting origin mode homes the cursor to the region's top, row index 1.
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 0}));
  // Row 2 relative to the region is row index 2. Row 9 is clamped to the bottom margin, index 3,
  // which the report gives as relative row 3.
  screen.Feed("\x1b[2;3Hx\x1b[9;1H\x1b[6n");
  EXPECT_EQ(ShadowRows(screen), "||  x||");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{3, 0}));
  EXPECT_EQ(screen.TakeOutput(), "\x1b[3;1R");
  // With columns 4-8, column 99 clamps to the right margin, index 7. The report counts from the
  // left margin: 8 - 4 + 1 = 5.
  screen.Feed("\x1b[?69h\x1b[4;8s\x1b[1;99H\x1b[6n");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{1, 7}));
  EXPECT_EQ(screen.TakeOutput(), "\x1b[1;5R");
}

// Shifted characters are stored as the Unicode characters they draw, not as the bytes written. For
// example, 'q' in DEC special graphics becomes U+2500.
TEST(ShadowScreen, DrawsCharacterSetsAsTheirUnicodeCharacters) {
  ExpectCases({
      {"DEC special graphics in G0", "\x1b(0lqk\x1b(Bq", "\u250C\u2500\u2510q||||", {0, 4}},
      {"in G1, shifted in and out", "\x1b)0\x0eq\x0fq", "\u2500q||||", {0, 2}},
      {"United Kingdom", "\x1b(A#", "\u00A3||||", {0, 1}},
      {"a single shift for one character", "\x1b*0\x1bNqq", "\u2500q||||", {0, 2}},
      {"a save keeps the sets, a restore brings them back",
       "\x1b(0\x1b"
       "7\x1b(Bq\x1b"
       "8q",
       "\u2500||||",
       {0, 1}},
      {"beyond ASCII they stand for themselves", "\x1b(0\xC3\xA9", "\u00E9||||", {0, 1}},
  });
}

TEST(ShadowScreen, AlternateScreensKeepTheMainOneAndItsCursor) {
  ShadowScreen screen(3, 10);
  screen.Feed("main\x1b[?1049h\x1b[2;2Halt");
  EXPECT_TRUE(screen.AlternateScreen());
  EXPECT_EQ(ShadowRows(screen), "| alt|");
  screen.Feed("\x1b[?1049l");
  EXPECT_EQ(ShadowRows(screen), "main||");
  // Leaving 1049 restores the cursor saved on entry, just after "main".
  EXPECT_EQ(screen.cursor(), (ScreenPosition{0, 4}));
  // 1049 clears the alternate screen on the way in; 47 shows it as it was.
  screen.Feed("\x1b[?47h");
  EXPECT_EQ(ShadowRows(screen), "| alt|");
  screen.Feed("\x1b[?47l\x1b[?1049h");
  EXPECT_EQ(ShadowRows(screen), "||");
  // 1047 clears it on the way out.
  screen.Feed("\x1b[?1049lx\x1b[?1047hgone\x1b[?1047l\x1b[?47h");
  EXPECT_EQ(ShadowRows(screen), "||");
}

// The top rows leave through the scrollback so the cursor's row stays on screen. Columns are cut
// at the right.
TEST(ShadowScreen, ResizeKeepsTheTopLeftAndTheCursorsRow) {
  ShadowScreen screen(5, 10);
  screen.Feed("one\r\ntwo\r\nthree\r\nfour\r\n12345678\xE4\xB8\xAD");
  screen.Resize(3, 9);
  // At 9 columns the wide character at indices 8-9 would be split, so it is dropped, and the
  // cursor is clamped to index 8.
  EXPECT_EQ(ShadowRows(screen), "three|four|12345678");
  EXPECT_EQ(screen.cursor(), (ScreenPosition{2, 8}));
  ASSERT_EQ(screen.scrollback().size(), 2u);
  EXPECT_EQ(screen.scrollback().Line(1).text, "two");
  // Growing adds empty rows at the bottom, and nothing comes back from the scrollback.
  screen.Resize(6, 20);
  EXPECT_EQ(ShadowRows(screen), "three|four|12345678|||");
  // Row 99, column 99 clamps to the new 6 x 20 size. A line feed at the bottom of the full-screen
  // region then pushes "three" into the scrollback.
  screen.Feed("\x1b[99;99H\x1b[6n\x1b[1;6r\x1b[6;1H\n");
  EXPECT_EQ(screen.TakeOutput(), "\x1b[6;20R");
  EXPECT_EQ(ShadowRows(screen), "four|12345678||||");
}

// Text that a flood only appends is kept as compact lines; what is drawn and kept must not
// depend on that.
TEST(ShadowScreen, AFloodLeavesTheSameScreenAndHistoryReadWholeOrAByteAtATime) {
  // Each line mixes a colour, a tab, a wide character, a varying run of tildes that may wrap, an
  // erase and a reset. Every path a flood can take is therefore crossed.
  std::string flood;
  for (int line = 0; line < 40; ++line) {
    flood += "\x1b[3" + std::to_string(line % 8) + "mline " + std::to_string(line) + "\t|\xE4\xB8\xAD" +
             std::string(line % 13, '~') + "\x1b[K\x1b[m  \r\n";
  }
  flood += "tail";
  ShadowScreen whole(6, 12);
  whole.Feed(flood);
  ShadowScreen bytes(6, 12);
  for (const char byte : flood) {
    bytes.Feed(std::string_view(&byte, 1));
    bytes.grid();  // the rows become cells every time
  }
  // Cells, cursor, every scrollback line and the passed-on stream must all match, whichever way
  // the bytes arrived.
  EXPECT_EQ(whole.grid().cells, bytes.grid().cells);
  EXPECT_EQ(whole.cursor(), bytes.cursor());
  ASSERT_EQ(whole.scrollback().size(), bytes.scrollback().size());
  for (std::size_t line = 0; line < whole.scrollback().size(); ++line) {
    EXPECT_EQ(whole.scrollback().Line(line), bytes.scrollback().Line(line)) << line;
  }
  EXPECT_EQ(whole.TakeForTerminal(), bytes.TakeForTerminal());
}

TEST(ShadowScreen, TheTerminalGetsTextAsItCameAndEverySequenceWrittenAnew) {
  ShadowScreen screen(5, 10);
  screen.Feed(
      "caf\xC3\xA9 \xFF\x9b"
      "1;2H\xC2\x9D"
      "2;t\xC2\x9C\x1b[38:2::1:2:3;99m");
  // The invalid 0xFF becomes U+FFFD, and the bare 0x9B byte becomes a 7-bit CSI. The UTF-8 C1 OSC
  // and ST come out as ESC ] and ESC \. The unknown 99 is left out of the rewritten SGR.
  EXPECT_EQ(screen.TakeForTerminal(), "caf\xC3\xA9 \xEF\xBF\xBD\x1b[1;2H\x1b]2;t\x1b\\\x1b[38:2::1:2:3m");
  // A sequence cut by the end of a read waits for the rest.
  screen.Feed("\x1b[3");
  EXPECT_EQ(screen.TakeForTerminal(), "");
  // The first two bytes of the wide character are held back until its third byte arrives.
  screen.Feed("1mx\xE4\xB8");
  EXPECT_EQ(screen.TakeForTerminal(), "\x1b[31mx");
  screen.Feed("\xAD");
  EXPECT_EQ(screen.TakeForTerminal(), "\xE4\xB8\xAD");
}

TEST(ShadowScreen, KeepsTitlesPrintableAndCountsBells) {
  ShadowScreen screen(5, 10);
  screen.Feed(
      "\x1b]2;a\x01"
      "b\a\a\x1b]1;\xFF"
      "c\a");
  // The 0x01 inside the title is dropped, and the 0xFF in the icon name becomes U+FFFD.
  EXPECT_EQ(screen.title(), "ab");
  EXPECT_EQ(screen.icon_name(),
            "\xEF\xBF\xBD"
            "c");
  // The first BEL ends the title and the last ends the icon name, so only the one between them
  // rings. Taking the count resets it to zero.
  EXPECT_EQ(screen.TakeBells(), 1);
  EXPECT_EQ(screen.TakeBells(), 0);
}

// A terminal that has been given what the shell wrote, had its modes changed by Tambrix's drawing
// (whose cells the drawing puts back itself), been put into the known state and given
// RestoreTerminal must go on exactly as the shell's terminal: the same cells, the cursor and
// every mode, for whatever the shell writes next. The terminal is a shadow screen itself.
TEST(ShadowScreen, RestoreTerminalGivesTheTerminalBackEveryMode) {
  // This stream is written after the restore. It reaches charsets, insertion, a cursor report, a
  // backward tab and reverse index at the top, all of which depend on the restored modes.
  const std::string next =
      "ab\xE4\xB8\xAD"
      "c\x0e"
      "q\x0f"
      "q\x1b[2@x\r\n\x1b[6nlmnopqrstuvwxyz\x1b[4A\x1b[Zy\x1bM\x1bM";
  // Changes margins, origin mode, charsets, insert mode, autowrap, pen, cursor position,
  // visibility, shape and cursor keys. RestoreTerminal must undo every one of them.
  const std::string scribble =
      "\x1b[?69h\x1b[2;3s\x1b[3;4r\x1b[?6h\x1b(0\x1b)A\x0e\x1b[4h\x1b[?7l\x1b[1;31;44m\x1b[5;5H\x1b[?25h\x1b["
      "2 q\x1b[?1l";
  // Each entry is one state the shell may have left behind, including a saved cursor, the
  // alternate screen and a pending single shift.
  const std::vector<std::string> shells = {
      "",
      "\x1b[2;4r\x1b[?6h\x1b[2;3H",
      "\x1b[?69h\x1b[3;8s\x1b[2;4r\x1b[1;2H",
      "0123456789",
      "\x1b[2;4r\x1b[?6h\x1b[2;1H0123456789",
      "\x1b)0\x0e\x1b*A\x1b[4h\x1b[?7l\x1b[1;2;3;4;5;7;9;38;5;99;48;2;1;2;3m",
      "\x1b[7;4;3H\x1b"
      "7\x1b[1;1H\x1b[32m",
      "\x1b[?25l\x1b[5 q\x1b[?12l\x1b=\x1b[?1h\x1b[?1002h\x1b[?5h",
      "\x1b[?1049h\x1b[3;5H\x1b[35m",
      "\x1b(0\x1bN",
  };
  for (const std::string& shell : shells) {
    SCOPED_TRACE(shell);
    ShadowScreen screen(6, 10);
    ShadowScreen terminal(6, 10);
    screen.Feed(shell);
    terminal.Feed(screen.TakeForTerminal());
    terminal.Feed(scribble);
    terminal.Feed(ShadowScreen::KnownState());
    terminal.Feed("\x1b[0 q");  // the renderer's: the terminal's own cursor style
    terminal.Feed(screen.RestoreTerminal());
    EXPECT_EQ(terminal.cursor(), screen.cursor());
    // Both replies are discarded so that only the answer to the report inside the next stream is
    // compared.
    terminal.TakeOutput();
    screen.TakeOutput();
    screen.Feed(next);
    terminal.Feed(next);
    EXPECT_EQ(ShadowRows(terminal), ShadowRows(screen));
    EXPECT_EQ(terminal.grid().cells, screen.grid().cells);
    EXPECT_EQ(terminal.cursor(), screen.cursor());
    EXPECT_EQ(terminal.TakeOutput(), screen.TakeOutput());
    EXPECT_EQ(terminal.CursorVisible(), screen.CursorVisible());
    EXPECT_EQ(terminal.CursorStyle(), screen.CursorStyle());
    EXPECT_EQ(terminal.modes().mouse, screen.modes().mouse);
    EXPECT_EQ(terminal.modes().keypad_application, screen.modes().keypad_application);
    EXPECT_EQ(terminal.modes().cursor_keys_application, screen.modes().cursor_keys_application);
    // The saved cursor too.
    screen.Feed(
        "\x1b"
        "8z");
    terminal.Feed(
        "\x1b"
        "8z");
    EXPECT_EQ(terminal.grid().cells, screen.grid().cells);
    EXPECT_EQ(terminal.cursor(), screen.cursor());
  }
}

TEST(ShadowScreen, KnownStateUndoesEveryModeTheDrawingAssumes) {
  ShadowScreen terminal(6, 10);
  terminal.Feed("\x1b[?69h\x1b[2;3s\x1b[3;4r\x1b[?6h\x1b(0\x0e\x1b[4h\x1b[?7l\x1b[1;31m");
  terminal.Feed(ShadowScreen::KnownState());
  // After the known state, 'q' is no longer drawn as line drawing, and it takes the default style.
  terminal.Feed("\x1b[1;1Hq");
  EXPECT_EQ(terminal.grid().At(0, 0).chars[0], U'q');
  EXPECT_EQ(terminal.grid().At(0, 0).style, CellStyle{});
  // Autowrap is on and the margins are gone again, so 'y' wraps at the bottom and scrolls the
  // whole screen, including the 'q' row.
  terminal.Feed("\x1b[6;10Hxy");
  EXPECT_EQ(ShadowRows(terminal), "||||         x|y");
}

}  // namespace
}  // namespace tambrix
