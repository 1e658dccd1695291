/*
 * Checks each row of the sequence table against a 5 x 10 ShadowScreen. For every case the screen
 * is filled with kFill and given the setup, and both outputs are drained so that only the case's
 * bytes are compared. Those bytes are then fed, and the test compares what the terminal gets, what
 * the shell is answered, the rows and the cursor, then runs an optional check. The same bytes also
 * go through a separate VtParser into a SequenceRows finder, and every table row must have been
 * matched by at least one case. Two smaller tests cover colour queries without the terminal's
 * colours and that each row is found again by its own form.
 */
#include "platform/session/sequence_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/information_options.h"
#include "platform/session/shadow_screen.h"
#include "support/sequence_rows.h"
#include "support/shadow_rows.h"

namespace tambrix {
namespace {

using testing_support::ShadowRows;

// Each row is placed with an absolute cursor move and then ten distinct characters, so every cell
// holds something and any erase, insert, delete or scroll shows up as a changed row string.
constexpr std::string_view kFill =
    "\x1b[1;1H0123456789\x1b[2;1Habcdefghij\x1b[3;1HABCDEFGHIJ\x1b[4;1Hklmnopqrst\x1b[5;1HKLMNOPQRST";
// kFill as ShadowRows renders it: rows joined by '|', with no trailing blanks.
constexpr std::string_view kFilled = "0123456789|abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST";
// A row of -1 tells the loop to skip the cursor comparison.
constexpr ScreenPosition kAnywhere = {-1, -1};
// Given to SetOwnModes; the expected terminal output shows it appended after the two resets, ESC c
// and CSI ! p.
const std::string kOurs = "<all of ours>";
// Also given to SetOwnModes; expected after entering modes 47, 1047 and 1049, and after leaving
// 1047.
const std::string kKeyboard = "<our keyboard>";

// On a screen of 5 x 10 with a character in every cell (kFill), after `setup`: what `bytes` leave
// on the screen and the cursor, what the terminal and the shell get for them.
struct Case {
  // Bytes fed after kFill whose own output is drained before `bytes`, so it only prepares state.
  std::string setup;
  std::string bytes;
  // Everything TakeForTerminal returns for `bytes`; an empty string means the sequence is dropped
  // or only answered.
  std::string terminal;
  std::string shell = "";
  std::string screen = std::string(kFilled);  // the rows, '|' between them, blanks at their ends left out
  ScreenPosition cursor = kAnywhere;
  // Extra assertions on the screen after the common comparisons; it may feed more bytes.
  std::function<void(ShadowScreen&)> check = nullptr;
};

// Turns bytes into printable text so a failing comparison is readable: ESC becomes "ESC " and
// other C0 bytes caret notation, e.g. 0x08 plus 0x40 is 'H', giving "^H ". Bytes 0x20 and above,
// including UTF-8 lead and continuation bytes, are copied as they are.
std::string Visible(std::string_view bytes) {
  std::string shown;
  for (const char byte : bytes) {
    if (byte == '\x1b') {
      shown += "ESC ";
    } else if (static_cast<unsigned char>(byte) < 0x20) {
      shown += "^" + std::string(1, static_cast<char>(byte + 0x40)) + " ";
    } else {
      shown += byte;
    }
  }
  return shown;
}

// kFilled with its second row replaced. Offset 11 is the ten characters of row 0 plus the '|', and
// 10 is that row's length. The replacement may be shorter, since trailing blanks are left out:
// Filled("ab") gives "0123456789|ab|ABCDEFGHIJ|...".
std::string Filled(std::string_view row1) {
  std::string rows(kFilled);
  rows.replace(11, 10, row1);
  return rows;
}

// Every row of the table with a case that shows it, checked with the same lookups the shadow
// screen makes: the bytes, what the shadow screen does, what the terminal gets and what the
// shell is answered.
TEST(SequenceTable, EveryRowDoesWhatItSays) {
  // Needed for the expected answer to CSI > q, which carries the program name and this version.
  const std::string version(TambrixVersion());
  // This string and the next are sized from kMaxOscBytes and kMaxDcsBytes + 1; the last case
  // expects strings built this way to reach neither the terminal nor the shell.
  const std::string long_osc = "\x1b]2;" + std::string(kMaxOscBytes, 'x') + "\a";
  const std::string long_dcs = "\x1bP$q" + std::string(kMaxDcsBytes + 1, 'x') + "\x1b\\";
  // Builds a check comparing the mouse tracking and encoding modes, used by the mouse mode cases.
  const auto mouse = [](MouseTracking tracking, MouseEncoding encoding) {
    return [=](ShadowScreen& s) {
      EXPECT_EQ(s.modes().mouse, tracking);
      EXPECT_EQ(s.modes().mouse_encoding, encoding);
    };
  };
  // Grouped by kind of sequence; positional fields follow Case: setup, bytes, terminal, shell,
  // rows, cursor, check.
  const Case cases[] =
      {
          // C0 and C1 controls.
          {"", "\a", "\a", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) { EXPECT_EQ(s.TakeBells(), 1); }},
          {"\x1b[2;3H", "\b", "\b", "", std::string(kFilled), {1, 1}},
          {"\x1b[2;2H", "\t", "\t", "", std::string(kFilled), {1, 8}},
          {"\x1b[2;3H", "\n\x0b\x0c", "\n\x0b\x0c", "", std::string(kFilled), {4, 2}},
          {"\x1b[2;3H", "\r", "\r", "", std::string(kFilled), {1, 0}},
          {"\x1b)0\x1b[2;3H", "\x0eq\x0fq", "\x0eq\x0fq", "", Filled("ab\u2500qefghij"), {1, 4}},
          {"\x1b[2;3H", "\x05\x1b[1\x18x\x1b(\x1ay", "xy", "", Filled("abxyefghij"), {1, 4}},
          {"\x1b[5;3H",
           "\xC2\x84",
           "\x1b"
           "D",
           "",
           "abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST|",
           {4, 2},
           [](ShadowScreen& s) { EXPECT_EQ(s.scrollback().size(), 1u); }},
          {"\x1b[2;3H",
           "\x85",
           "\x1b"
           "E",
           "",
           std::string(kFilled),
           {2, 0}},
          {"\x1b[2;4H", "\xC2\x88\r\t", "\x1bH\r\t", "", std::string(kFilled), {1, 3}},
          {"\x1b[1;3H", "\xC2\x8D", "\x1bM", "", "|0123456789|abcdefghij|ABCDEFGHIJ|klmnopqrst", {0, 2}},
          {"\x1b*0\x1b+A\x1b[2;3H", "\xC2\x8Eqq\xC2\x8F#", "\x1bNqq\x1bO#", "",
           Filled("ab\u2500q\u00A3fghij")},

          // Escape sequences.
          {"\x1b[2;3H\x1b[1m",
           "\x1b"
           "7\x1b[m\x1b[5;5H\x1b"
           "8x",
           "\x1b"
           "7\x1b[m\x1b[5;5H\x1b"
           "8x",
           "",
           Filled("abxdefghij"),
           {1, 3},
           [](ShadowScreen& s) { EXPECT_EQ(s.grid().At(1, 2).style.flags, CellStyle::kBold); }},
          {"", "\x1b=", "\x1b=", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) { EXPECT_TRUE(s.modes().keypad_application); }},
          {"\x1b=", "\x1b>", "\x1b>", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) { EXPECT_FALSE(s.modes().keypad_application); }},
          {"\x1b[5;3H",
           "\x1b"
           "D\x1b"
           "E",
           "\x1b"
           "D\x1b"
           "E",
           "",
           "ABCDEFGHIJ|klmnopqrst|KLMNOPQRST||",
           {4, 0}},
          {"\x1b[3g\x1b[2;4H", "\x1bH\r\t", "\x1bH\r\t", "", std::string(kFilled), {1, 3}},
          {"\x1b[2;3H",
           "\x1bM\x1bM",
           "\x1bM\x1bM",
           "",
           "|0123456789|abcdefghij|ABCDEFGHIJ|klmnopqrst",
           {0, 2}},
          {"\x1b*0\x1b+0\x1b[2;3H", "\x1bNq\x1bOqq", "\x1bNq\x1bOqq", "", Filled("ab\u2500\u2500qfghij")},
          {"", "\x1bZ", "", "\x1b[?62;22c"},
          {"\x1b[31m\x1b[?1049h\x1b[4h",
           "\x1b"
           "c",
           "\x1b"
           "c" +
               kOurs,
           "",
           "||||",
           {0, 0},
           [](ShadowScreen& s) {
             // The setup entered the alternate screen, set red and insert mode; ESC c must leave
             // the alternate screen.
             EXPECT_FALSE(s.AlternateScreen());
             s.Feed("x");
             // The reset also drops the red pen, so the new character has the default style.
             EXPECT_EQ(s.grid().At(0, 0).style, CellStyle{});
           }},
          {"", "\x1bg", "\x1bg"},
          {"\x1b*0\x1b+A\x1b[2;3H", "\x1bnq\x1bo#", "\x1bnq\x1bo#", "", Filled("ab\u2500\u00A3efghij")},
          {"", "\x1b~\x1b}\x1b|\x1bl\x1bm\x1b#3\x1b#4\x1b#5\x1b#6\x1b%@\x1b%G\x1b F\x1b G", ""},
          {"\x1b[2;4r\x1b[3;3H",
           "\x1b#8",
           "\x1b#8",
           "",
           "EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE",
           {0, 0},
           [](ShadowScreen& s) {
             // The setup's region was rows 2 to 4, so the cursor on row 5 could not scroll. A line
             // reaching the scrollback shows DECALN reset the region to the whole screen.
             s.Feed("\x1b[5;1H\n");
             EXPECT_EQ(s.scrollback().size(), 1u);
           }},
          {"\x1b[2;1H", "\x1b(0q\x1b(Aq#\x1b(Bq#", "\x1b(0q\x1b(Aq#\x1b(Bq#", "",
           Filled("\u2500q\u00A3q#fghij")},
          {"\x1b[2;1H", "\x1b)0\x1b)A\x1b)B\x0eq\x1b*0\x1b*A\x1b*B\x1bnq\x1b+0\x1b+A\x1b+B\x1boq\x0f",
           "\x1b)0\x1b)A\x1b)B\x0eq\x1b*0\x1b*A\x1b*B\x1bnq\x1b+0\x1b+A\x1b+B\x1boq\x0f", "",
           Filled("qqqdefghij")},

          // Control sequences on the cells.
          {"\x1b[2;3H", "\x1b[2@", "\x1b[2@", "", Filled("ab  cdefgh"), {1, 2}},
          {"\x1b[2;3H", "\x1b[2P", "\x1b[2P", "", Filled("abefghij"), {1, 2}},
          {"\x1b[2;3H", "\x1b[3X", "\x1b[3X", "", Filled("ab   fghij"), {1, 2}},
          {"\x1b[2;3H", "\x1b[J", "\x1b[J", "", "0123456789|ab|||", {1, 2}},
          {"\x1b[2;3H", "\x1b[1J", "\x1b[1J", "", "|   defghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST"},
          {"\x1b[2;3H", "\x1b[2J", "\x1b[2J", "", "||||", {1, 2}},
          {"\x1b[5;1H\n", "\x1b[3J", "\x1b[3J", "", "abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST|", kAnywhere,
           [](ShadowScreen& s) { EXPECT_EQ(s.scrollback().size(), 0u); }},
          {"\x1b[2;3H", "\x1b[?J", "\x1b[?J", "", "0123456789|ab|||"},
          {"\x1b[2;3H", "\x1b[K", "\x1b[K", "", Filled("ab")},
          {"\x1b[2;3H", "\x1b[1K\x1b[3;3H\x1b[?2K", "\x1b[1K\x1b[3;3H\x1b[?2K", "",
           "0123456789|   defghij||klmnopqrst|KLMNOPQRST"},
          {"\x1b[2;3H", "\x1b[2L", "\x1b[2L", "", "0123456789|||abcdefghij|ABCDEFGHIJ", {1, 0}},
          {"\x1b[2;3H", "\x1b[2M", "\x1b[2M", "", "0123456789|klmnopqrst|KLMNOPQRST||", {1, 0}},
          {"\x1b[2;3H",
           "\x1b[2S",
           "\x1b[2S",
           "",
           "ABCDEFGHIJ|klmnopqrst|KLMNOPQRST||",
           {1, 2},
           [](ShadowScreen& s) { EXPECT_EQ(s.scrollback().size(), 2u); }},
          {"\x1b[2;3H",
           "\x1b[2T\x1b[1;2;3;4;5T",
           "\x1b[2T",
           "",
           "||0123456789|abcdefghij|ABCDEFGHIJ",
           {1, 2}},
          {"\x1b"
           "c\x1b[2;3H",
           "\x1b[2b",
           "",
           "",
           "||||",
           {1, 2}},
          {"\x1b[2;3H", "x\x1b[3b", "x\x1b[3b", "", Filled("abxxxxghij"), {1, 6}},
          {"\x1b[1;1H", "y\x1b[65535b", "y\x1b[50b", "",
           "yyyyyyyyyy|yyyyyyyyyy|yyyyyyyyyy|yyyyyyyyyy|y"},

          // Control sequences that move the cursor.
          {"\x1b[4;3H", "\x1b[2A", "\x1b[2A", "", std::string(kFilled), {1, 2}},
          {"\x1b[2;3H", "\x1b[2B", "\x1b[2B", "", std::string(kFilled), {3, 2}},
          {"\x1b[2;3H", "\x1b[3C", "\x1b[3C", "", std::string(kFilled), {1, 5}},
          {"\x1b[2;3H", "\x1b[9D", "\x1b[9D", "", std::string(kFilled), {1, 0}},
          {"\x1b[2;3H", "\x1b[2E", "\x1b[2E", "", std::string(kFilled), {3, 0}},
          {"\x1b[2;3H", "\x1b[F", "\x1b[F", "", std::string(kFilled), {0, 0}},
          {"\x1b[2;3H", "\x1b[5G", "\x1b[5G", "", std::string(kFilled), {1, 4}},
          {"\x1b[2;3H", "\x1b[7`", "\x1b[7`", "", std::string(kFilled), {1, 6}},
          {"\x1b[2;3H", "\x1b[2a", "\x1b[2a", "", std::string(kFilled), {1, 4}},
          {"", "\x1b[3;4H", "\x1b[3;4H", "", std::string(kFilled), {2, 3}},
          {"", "\x1b[4;99f", "\x1b[4;99f", "", std::string(kFilled), {3, 9}},
          {"\x1b[2;3H", "\x1b[4d", "\x1b[4d", "", std::string(kFilled), {3, 2}},
          {"\x1b[2;3H", "\x1b[2e", "\x1b[2e", "", std::string(kFilled), {3, 2}},
          {"\x1b[2;3H", "\x1b[2I", "\x1b[2I", "", std::string(kFilled), {1, 9}},
          {"\x1b[2;10H", "\x1b[Z", "\x1b[Z", "", std::string(kFilled), {1, 8}},
          {"\x1b[2;9H", "\x1b[g\x1b[2g\r\t", "\x1b[g\r\t", "", std::string(kFilled), {1, 9}},
          {"\x1b[2;3H", "\x1b[3g\r\t", "\x1b[3g\r\t", "", std::string(kFilled), {1, 9}},
          {"\x1b[2;3H", "\x1b[s\x1b[5;5H\x1b[u", "\x1b[s\x1b[5;5H\x1b[u", "", std::string(kFilled), {1, 2}},
          {"\x1b[2;3H",
           "\x1b[2;4r",
           "\x1b[2;4r",
           "",
           std::string(kFilled),
           {0, 0},
           [](ShadowScreen& s) {
             // The cursor is on row 4, the bottom of the 2;4 region, so the newline scrolls only
             // rows 2 to 4. "abcdefghij" leaves, row 4 is blanked, and rows 1 and 5 stay.
             s.Feed("\x1b[4;1H\n\x1b[3;4r\x1b[4;9r");
             EXPECT_EQ(ShadowRows(s), "0123456789|ABCDEFGHIJ|klmnopqrst||KLMNOPQRST");
             // Both later margin settings reach the terminal as written, including the one whose
             // bottom row is past the screen's five.
             EXPECT_EQ(s.TakeForTerminal(), "\x1b[4;1H\n\x1b[3;4r\x1b[4;9r");
           }},
          {"\x1b[?69h",
           "\x1b[3;6s\x1b[1;6Habc\x1b[6;3s\x1b[?69l",
           "\x1b[3;6s\x1b[1;6Habc\x1b[?69l",
           "",
           "01234a6789|abbcefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST",
           {1, 4}},
          {"\x1b[2;3H", "\x1b[5 q\x1b[7 q", "\x1b[5 q", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) { EXPECT_EQ(s.CursorStyle(), 5); }},
          {"\x1b[?25l\x1b[4h\x1b[31m\x1b[2;4r\x1b[?6h\x1b[?1h\x1b[5 q", "\x1b[!p", "\x1b[!p" + kOurs, "",
           std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) {
             // After the soft reset the cursor shows again with style 0, and application cursor
             // keys are off.
             EXPECT_TRUE(s.CursorVisible());
             EXPECT_EQ(s.CursorStyle(), 0);
             EXPECT_FALSE(s.modes().cursor_keys_application);
             // "xy" overwrites rather than inserts, so insert mode is off; with origin mode off,
             // row 1 is the screen's own top.
             s.Feed("\x1b[1;1Hxy");
             EXPECT_EQ(ShadowRows(s), "xy23456789|abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST");
             // The red pen from the setup is gone.
             EXPECT_EQ(s.grid().At(0, 0).style, CellStyle{});
             // The 2;4 region is gone: a newline on row 5 now scrolls the whole screen into the
             // scrollback.
             s.Feed("\x1b[5;1H\n");
             EXPECT_EQ(s.scrollback().size(), 1u);
           }},
          {"", "\x1b[?1c", "\x1b[?1c"},

          // Dropped control sequences.
          {"\x1b[2;3H",
           "\x1b[8;1;1t\x1b[5i\x1b[x\x1b[1q\x1b[?5i\x1b[?1m\x1b[?1049s\x1b[?1049r\x1b[?1;1;0S\x1b[?u\x1b[>4;"
           "1m\x1b[>4n"
           "\x1b[>1p\x1b[>0s\x1b[>1t\x1b[>1T\x1b[>1u\x1b[<u\x1b[=c\x1b[=1;1u\x1b[1 t\x1b[1 "
           "u\x1b[61;1\"p\x1b[1\"q"
           "\x1b[1;1;2;2;7$r\x1b[1;1;2;2;7$t\x1b[1;1;2;2;1;3;3;1$v\x1b[65;1;1;2;2$x\x1b[1;1;2;2$z\x1b[2*"
           "x\x1b[#{\x1b[#}",
           "",
           "",
           std::string(kFilled),
           {1, 2}},

          // Questions.
          {"", "\x1b[c\x1b[0c\x1b[1c", "", "\x1b[?62;22c\x1b[?62;22c"},
          {"", "\x1b[>c", "", "\x1b[>1;0;0c"},
          {"", "\x1b[>q", "", "\x1bP>|tambrix " + version + "\x1b\\"},
          {"\x1b[2;3H", "\x1b[5n\x1b[6n\x1b[?6n", "", "\x1b[0n\x1b[2;3R\x1b[?2;3;1R"},
          {"\x1b[3;5r\x1b[?6h\x1b[2;3H", "\x1b[6n", "", "\x1b[2;3R", std::string(kFilled), {3, 2}},
          {"\x1b[4h\x1b[?25l", "\x1b[4$p\x1b[20$p\x1b[99$p\x1b[?25$p\x1b[?2004$p\x1b[?1234$p", "",
           "\x1b[4;1$y\x1b[20;2$y\x1b[99;0$y\x1b[?25;2$y\x1b[?2004;2$y\x1b[?1234;0$y"},
          {"\x1b[1;31;48:2::1:2:3m\x1b[2;4r\x1b[6 q",
           "\x1bP$qm\x1b\\\x1bP$qr\x1b\\\x1bP$qs\x1b\\\x1bP$q q\x1b\\\x1bP$qx\x1b\\", "",
           "\x1bP1$r0;1;31;48;2;1;2;3m\x1b\\\x1bP1$r2;4r\x1b\\\x1bP1$r1;10s\x1b\\\x1bP1$r6 "
           "q\x1b\\\x1bP0$r\x1b\\"},
          {"", "\x1b]10;?\x1b\\\x1b]11;?\a\x1b]10;red\a", "",
           "\x1b]10;rgb:ffff/ffff/ffff\x1b\\\x1b]11;rgb:0000/0000/0000\a"},

          // ANSI modes.
          {"\x1b[2;3H", "\x1b[4hxy", "\x1b[4hxy", "", Filled("abxycdefgh"), {1, 4}},
          {"\x1b[2;3H",
           "\x1b[20;4h\n",
           "\x1b[20h\x1b[4h\n",
           "",
           std::string(kFilled),
           {2, 0},
           [](ShadowScreen& s) {
             // The terminal got "20;4h" as two separate sets, and newline mode is on.
             EXPECT_TRUE(s.modes().newline);
             // Both parameters of a reset are honoured too, so the first one alone clears newline
             // mode.
             s.Feed("\x1b[4;20l");
             EXPECT_FALSE(s.modes().newline);
           }},
          {"", "\x1b[2h\x1b[12l\x1b[34h", ""},

          // DEC private modes.
          {"", "\x1b[?1h", "\x1b[?1h", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) { EXPECT_TRUE(s.modes().cursor_keys_application); }},
          {"",
           "\x1b[?2l\x1b[?3h\x1b[?4h\x1b[?8l\x1b[?40h\x1b[?45h\x1b[?67h\x1b[?1001h\x1b[?1034h\x1b[?1035h\x1b["
           "?1036h"
           "\x1b[?1039h\x1b[?2031h\x1b[?2048h",
           ""},
          {"", "\x1b[?5h\x1b[?5$p", "\x1b[?5h", "\x1b[?5;1$y"},
          {"\x1b[2;4r\x1b[3;3H", "\x1b[?6h\x1b[H", "\x1b[?6h\x1b[H", "", std::string(kFilled), {1, 0}},
          {"\x1b[2;9H", "\x1b[?7lxyz", "\x1b[?7lxyz", "", Filled("abcdefghxz"), {1, 9}},
          {"", "\x1b[?9h", "\x1b[?9h\x1b[?1006h", "", std::string(kFilled), kAnywhere,
           mouse(MouseTracking::kPress, MouseEncoding::kDefault)},
          {"\x1b[?9h", "\x1b[?1000;1002;1003h\x1b[?1006h",
           "\x1b[?1000h\x1b[?1006h\x1b[?1002h\x1b[?1006h\x1b[?1003h\x1b[?1006h", "", std::string(kFilled),
           kAnywhere, mouse(MouseTracking::kAnyMotion, MouseEncoding::kSgr)},
          {"\x1b[?1003h\x1b[?1015h", "\x1b[?1002l\x1b[?1005h\x1b[?1016h\x1b[?1015l", "\x1b[?1002l",
           "", std::string(kFilled), kAnywhere, mouse(MouseTracking::kNone, MouseEncoding::kSgrPixels)},
          {"", "\x1b[?12h\x1b[?25l\x1b[?1007h\x1b[?2026h\x1b[?66h",
           "\x1b[?12h\x1b[?25l\x1b[?1007h\x1b[?2026h\x1b[?66h", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) {
             // Mode 66 turns on the keypad application mode, the same flag ESC = sets, and 1007
             // turns on alternate scroll; all five are still passed to the terminal.
             EXPECT_FALSE(s.CursorVisible());
             EXPECT_TRUE(s.modes().alternate_scroll);
             EXPECT_TRUE(s.modes().keypad_application);
           }},
          {"", "\x1b[?1004h\x1b[?2004h\x1b[?1004l", "", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) {
             // Focus reports and bracketed paste are tracked but sent to the terminal by none of
             // these bytes, so the later reset of 1004 wins and 2004 stays set.
             EXPECT_FALSE(s.modes().focus_reports);
             EXPECT_TRUE(s.modes().bracketed_paste);
           }},
          {"\x1b[2;3H",
           "\x1b[?47hx",
           "\x1b[?47h" + kKeyboard + "x",
           "",
           "|  x|||",
           {1, 3},
           [](ShadowScreen& s) {
             // Leaving mode 47 shows the main screen untouched by the 'x' drawn on the alternate
             // one.
             s.Feed("\x1b[?47l");
             EXPECT_EQ(ShadowRows(s), std::string(kFilled));
           }},
          {"\x1b[2;3H",
           "\x1b[?1047hx\x1b[?1047l",
           "\x1b[?1047h" + kKeyboard + "x\x1b[?1047l" + kKeyboard,
           "",
           std::string(kFilled),
           {1, 3},
           [](ShadowScreen& s) {
             // Leaving 1047 cleared the alternate screen, so entering it again through 47 shows it
             // blank.
             s.Feed("\x1b[?47h");
             EXPECT_EQ(ShadowRows(s), "||||");
           }},
          {"\x1b[2;3H",
           "\x1b[?1048h\x1b[5;5H\x1b[?1048l",
           "\x1b[?1048h\x1b[5;5H\x1b[?1048l",
           "",
           std::string(kFilled),
           {1, 2}},
          {"\x1b[2;3H",
           "\x1b[?1049h\x1b[5;5Hx",
           "\x1b[?1049h" + kKeyboard + "\x1b[5;5Hx",
           "",
           "||||    x",
           {4, 5},
           [](ShadowScreen& s) {
             // Leaving 1049 brings back the main screen and the cursor saved on entering it.
             s.Feed("\x1b[?1049l");
             EXPECT_EQ(ShadowRows(s), std::string(kFilled));
             // Row 2, column 3 of the setup, as 0-based {1, 2}.
             EXPECT_EQ(s.cursor(), (ScreenPosition{1, 2}));
           }},

          // Operating system commands.
          {"\x1b[1;1H", "\x1b]0;ti\xC2\x80tle\a", "tle\a", "", "tle3456789|abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST",
           kAnywhere,
           [](ShadowScreen& s) {
             // The C1 byte inside the title cancels the string, so "tle" is drawn as text and its
             // BEL rings; no title is set.
             EXPECT_EQ(s.title(), "");
             EXPECT_EQ(s.TakeBells(), 1);
           }},
          {"", "\x1b]0;t\x01itle\a", "\x1b]0;title\a", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) {
             // The C0 byte inside the title is dropped both from the title and from what the
             // terminal gets, and OSC 0 sets both title and icon name.
             EXPECT_EQ(s.title(), "title");
             EXPECT_EQ(s.icon_name(), "title");
           }},
          {"", "\x1b]1;icon\x1b\\\x1b]2;" + std::string(300, 't') + "\x1b\\",
           "\x1b]1;icon\x1b\\\x1b]2;" + std::string(256, 't') + "\x1b\\", "", std::string(kFilled), kAnywhere,
           [](ShadowScreen& s) {
             // The 300-byte title is cut to 256 bytes in the screen, as it is in the bytes sent
             // on.
             EXPECT_EQ(s.icon_name(), "icon");
             EXPECT_EQ(s.title().size(), 256u);
           }},
          {"\x1b[1;1H",
           "\x1b]7;file://host/tmp\x1b\\\x1b]8;id=1;http://example.com/\x1b\\link\x1b]8;;\x1b\\\x1b]133;A\a",
           "\x1b]7;file://host/tmp\x1b\\\x1b]8;id=1;http://example.com/\x1b\\link\x1b]8;;\x1b\\\x1b]133;A\a",
           "", "link456789|abcdefghij|ABCDEFGHIJ|klmnopqrst|KLMNOPQRST"},
          {"", "\x1b]8;;http://" + std::string(3000, 'x') + "\x1b\\", ""},
          {"",
           "\x1b]4;1;rgb:0/0/"
           "0\a\x1b]5;0;red\a\x1b]12;red\a\x1b]52;c;eA==\a\x1b]104;1\a\x1b]105\a\x1b]110\a\x1b]111\a"
           "\x1b]112\a\x1b]P0a0b0c0\x1b]R\x1b]\x1b\\",
           ""},
          {"", "\x1b]555\x1b\\\x1b]555;x\a", "\x1b]555\x1b\\\x1b]555\a"},

          // Strings.
          {"",
           "\x1bP+q544e\x1b\\\x1bP=1s\x1b\\\x1bPq#0\x1b\\\x1bXa\x1b\\\x1b^b\x1b\\\x1b_"
           "Gc\x1b\\\x1bkname\x1b\\" +
               long_osc + long_dcs,
           ""},
      };
  // Collects the table rows that the parsed sequences map to, across all cases, for the coverage
  // check below.
  testing_support::SequenceRows finder;
  for (const Case& test : cases) {
    // The trace shows setup and bytes readably, so a failure names its case.
    SCOPED_TRACE(Visible(test.setup + " | " + test.bytes));
    // A fresh screen for each case, so no state leaks from one case into another.
    ShadowScreen screen(5, 10);
    screen.SetOwnModes({kOurs, kKeyboard});
    // Without these colours the OSC 10 and 11 queries go unanswered, as the next test shows.
    screen.SetTerminalColours("rgb:ffff/ffff/ffff", "rgb:0000/0000/0000");
    screen.Feed(kFill);
    screen.Feed(test.setup);
    // Drains the terminal and shell output of kFill and the setup, so the comparisons below see
    // only the case's bytes.
    screen.TakeForTerminal();
    screen.TakeOutput();
    screen.Feed(test.bytes);
    EXPECT_EQ(Visible(screen.TakeForTerminal()), Visible(test.terminal));
    EXPECT_EQ(Visible(screen.TakeOutput()), Visible(test.shell));
    EXPECT_EQ(ShadowRows(screen), test.screen);
    // Skipped where the cursor is kAnywhere.
    if (test.cursor.row >= 0) {
      EXPECT_EQ(screen.cursor(), test.cursor);
    }
    if (test.check) test.check(screen);
    // A separate parser, so only the matching of sequences to rows is recorded, independent of the
    // screen.
    VtParser parser;
    parser.Feed(test.bytes, finder);
  }
  // Fails for any table row that no case above produces, naming its bytes and name.
  for (const SequenceRow& row : SequenceTable()) {
    EXPECT_TRUE(finder.rows.contains(&row)) << "no case for " << row.bytes << ": " << row.name;
  }
}

// Without SetTerminalColours the colour queries are neither answered to the shell nor passed on to
// the terminal.
TEST(SequenceTable, ColourQueriesGoUnansweredWithoutTheTerminalsColours) {
  ShadowScreen screen(5, 10);
  screen.Feed("\x1b]10;?\x1b\\\x1b]11;?\a");
  EXPECT_EQ(screen.TakeOutput(), "");
  EXPECT_EQ(screen.TakeForTerminal(), "");
}

// Each row is found by the form it has, and no two rows share one.
TEST(SequenceTable, EveryFormHasOneRow) {
  // Builds the minimal sequence each row describes from its marker, final and single intermediate,
  // then looks it up the way its form says.
  for (const SequenceRow& row : SequenceTable()) {
    VtSequence sequence;
    sequence.marker = row.marker;
    sequence.final = static_cast<char>(row.final);
    if (row.intermediate != 0) {
      sequence.intermediates[0] = row.intermediate;
      sequence.intermediate_count = 1;
    }
    const SequenceRow* found = nullptr;
    // Each form has its own lookup: a C0 or C1 control by byte, modes by number with the DEC flag,
    // OSC by number and final, other strings by kind.
    switch (row.form) {
      case SequenceForm::kControl: found = FindControl(row.final); break;
      case SequenceForm::kEscape: found = FindEscape(sequence); break;
      case SequenceForm::kCsi: found = FindCsi(sequence); break;
      case SequenceForm::kMode: found = FindMode(false, row.number); break;
      case SequenceForm::kDecMode: found = FindMode(true, row.number); break;
      case SequenceForm::kOsc:
        found = FindOsc(VtOsc{row.number, static_cast<char>(row.final), {}, false});
        break;
      case SequenceForm::kDcs: found = FindDcs(sequence); break;
      case SequenceForm::kString: found = FindString(static_cast<VtString>(row.number)); break;
    }
    // Comparing pointers means two rows sharing a form would make one of them find the other and
    // fail.
    EXPECT_EQ(found, &row) << row.bytes;
  }
}

}  // namespace
}  // namespace tambrix
