// The shell as the bare terminal shows it while tambrix sleeps: any size, every character and
// colour, the terminal's own history, what programs ask of the terminal; and the pop-up over it.
#include <vterm.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

constexpr int kRows = 40;
constexpr int kColumns = 120;

// A line with text beyond code page 437, a wide character, an emoji, 256 and 24-bit colours,
// italic and a private-use symbol: as the terminal gets it, and as printf's format writes it.
constexpr char kColourfulLine[] =
    "caf\xC3\xA9 \xC5\x82\xC3\xB3"
    "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 "
    "\x1b[38;5;202morange\x1b[0m \x1b[48;2;10;20;30mdeep\x1b[0m \x1b[3mitalic\x1b[0m \xEE\x82\xB0 end";
std::string ColourfulCommand() {
  std::string format;
  for (const char byte : std::string_view(kColourfulLine))
    format += byte == '\x1b' ? std::string("\\033") : std::string(1, byte);
  return "printf '" + format + "\\n'\r";
}

// The row of the driver's screen that begins with text, 0-based; -1 when none does.
int RowStarting(const TerminalDriver& driver, int rows, const std::string& text) {
  for (int row = 1; row <= rows; ++row) {
    if (driver.Row(row).starts_with(text)) return row - 1;
  }
  return -1;
}

// Cells a terminal shows alike: a blank that was erased or written as a space is a blank; the
// second half of a wide character shows nothing of its own (libvterm leaves it whatever colours
// the cell had before).
bool SameCell(VTermScreenCell a, VTermScreenCell b) {
  constexpr auto kSecondHalf = static_cast<std::uint32_t>(-1);
  if (a.chars[0] == kSecondHalf || b.chars[0] == kSecondHalf) return a.chars[0] == b.chars[0];
  for (VTermScreenCell* cell : {&a, &b}) {
    if (cell->chars[0] == ' ') cell->chars[0] = 0;
  }
  return std::equal(a.chars, a.chars + VTERM_MAX_CHARS_PER_CELL, b.chars) && a.width == b.width &&
         vterm_color_is_equal(&a.fg, &b.fg) && vterm_color_is_equal(&a.bg, &b.bg) &&
         a.attrs.bold == b.attrs.bold && a.attrs.italic == b.attrs.italic &&
         a.attrs.underline == b.attrs.underline && a.attrs.reverse == b.attrs.reverse;
}

TEST(WholeTerminalEndToEnd, TheShellHasTheTerminalsSizeAndFollowsAResize) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send("echo size $(tput cols) x $(tput lines)\r");
  ASSERT_TRUE(driver->WaitForText("size 120 x 40")) << driver->ScreenText();
  driver->Resize(30, 100);
  driver->Send("echo now $(tput cols) x $(tput lines)\r");
  ASSERT_TRUE(driver->WaitForText("now 100 x 30")) << driver->ScreenText();
  // Lines wrap at the terminal's width, not at 80.
  driver->Send("printf '%099d|\\n' 7\r");
  ASSERT_TRUE(driver->WaitForText(std::string(98, '0') + "7|")) << driver->ScreenText();
}

// Every cell of the line is what a plain libvterm terminal makes of the same bytes.
TEST(WholeTerminalEndToEnd, TextAndColoursShowAsTheShellWroteThem) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send(ColourfulCommand() + "echo shown $((6 * 7))\r");
  ASSERT_TRUE(driver->WaitForText("shown 42")) << driver->ScreenText();
  const int row = RowStarting(*driver, kRows, "caf\xC3\xA9");
  ASSERT_GE(row, 0) << driver->ScreenText();

  VTerm* plain = vterm_new(1, kColumns);
  vterm_set_utf8(plain, 1);
  VTermScreen* screen = vterm_obtain_screen(plain);
  vterm_screen_reset(screen, 1);
  vterm_input_write(plain, kColourfulLine, sizeof kColourfulLine - 1);
  for (int column = 0; column < kColumns; ++column) {
    VTermScreenCell expected{};
    vterm_screen_get_cell(screen, VTermPos{0, column}, &expected);
    const VTermScreenCell got = driver->RawCell(row, column);
    EXPECT_TRUE(SameCell(got, expected))
        << "column " << column << ": U+" << std::hex << got.chars[0] << " width " << int(got.width) << " fg "
        << int(got.fg.type) << " against U+" << expected.chars[0] << " width " << int(expected.width)
        << " fg " << int(expected.fg.type);
  }
  vterm_free(plain);
}

TEST(WholeTerminalEndToEnd, TitlesAndMouseReportingReachTheTerminal) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send("printf '\\033]2;my title\\007\\033[?1000h'; echo asked $((6 * 7))\r");
  ASSERT_TRUE(driver->WaitForText("asked 42")) << driver->ScreenText();
  EXPECT_TRUE(
      driver->WaitFor([&] { return driver->output().find("\x1b]2;my title\x1b\\") != std::string::npos; }));
  EXPECT_TRUE(
      driver->WaitFor([&] { return driver->output().find("\x1b[?1000h\x1b[?1006h") != std::string::npos; }));
  // A title with controls in it reaches the terminal without them.
  driver->Send("printf '\\033]2;a\\033[31mb\\007'; echo again $((6 * 7))\r");
  ASSERT_TRUE(driver->WaitForText("again 42")) << driver->ScreenText();
  EXPECT_EQ(driver->output().find("\x1b]2;a\x1b[31m"), std::string::npos);
}

// Every line is in the terminal's history in order, also from a flood that scrolls more lines
// between two frames, or within one read, than tambrix's own history keeps.
TEST(WholeTerminalEndToEnd, LinesThatScrollOffGoIntoTheTerminalsOwnHistory) {
  for (const int count : {200, 60000}) {
    SCOPED_TRACE(count);
    World world;
    auto driver = StartSession(world, {}, kRows, kColumns);
    driver->Send("seq 1 " + std::to_string(count) + "; echo done $((6 * 7))\r");
    ASSERT_TRUE(driver->WaitForText("done 42", 60000)) << driver->ScreenText();
    // What is no longer on the screen is in the history, in order.
    std::vector<std::string> lines = driver->history();
    for (int row = 1; row <= kRows; ++row) lines.push_back(driver->Row(row));
    int next = 1;
    for (const std::string& line : lines) {
      if (next <= count && line == std::to_string(next)) ++next;
    }
    EXPECT_EQ(next, count + 1) << "line " << next << " is missing";
    EXPECT_NE(std::find(driver->history().begin(), driver->history().end(), kBanner),
              driver->history().end());
  }
}

// A shell that ends right after its last command: that command's output still reaches the screen.
TEST(WholeTerminalEndToEnd, TheShellsLastOutputIsShownBeforeTheEnd) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send("seq 1 100000; echo last words; exit\r");
  const auto shown = [&] {
    const std::vector<std::string>& history = driver->history();
    return driver->ScreenText().find("last words") != std::string::npos ||
           std::find(history.begin(), history.end(), "last words") != history.end();
  };
  ASSERT_TRUE(driver->WaitExit(60000).has_value());
  EXPECT_TRUE(shown()) << driver->ScreenText();
}

// The pop-up draws over the region around the cursor; when it goes, every cell is as it was.
TEST(WholeTerminalEndToEnd, APopUpLeavesTheScreenExactlyAsItWas) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send("seq 1 30; " + ColourfulCommand() + "echo shown $((6 * 7))\r");
  ASSERT_TRUE(driver->WaitForText("shown 42")) << driver->ScreenText();
  ASSERT_TRUE(driver->WaitFor([&] {
    const int row = RowStarting(*driver, kRows, "shown 42");
    return row >= 0 && driver->Row(row + 2).starts_with("$");
  })) << driver->ScreenText();
  std::vector<VTermScreenCell> before;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) before.push_back(driver->RawCell(row, column));
  }
  OpenEditor(*driver);
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(kLegend) == std::string::npos; }));
  std::string differs;
  ASSERT_TRUE(driver->WaitFor([&] {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        if (!SameCell(driver->RawCell(row, column),
                      before[static_cast<std::size_t>(row * kColumns + column)])) {
          differs = std::to_string(row) + "," + std::to_string(column);
          return false;
        }
      }
    }
    return true;
  })) << differs
      << "\n"
      << driver->ScreenText();
}

// Below row 25 the pop-up's screen is the 25 rows ending at the cursor's, so the capture reads
// the text at the cursor.
TEST(WholeTerminalEndToEnd, TheCaptureReadsTheCursorsRowBelowRow25) {
  World world;
  auto driver = StartSession(world, {}, kRows, kColumns);
  driver->Send("seq 1 30; printf 'capture-me %s\\r' here; sleep 30\r");
  ASSERT_TRUE(driver->WaitForText("capture-me here")) << driver->ScreenText();
  const int row = RowStarting(*driver, kRows, "capture-me");
  ASSERT_GT(row, 25) << driver->ScreenText();
  driver->Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver->WaitForText(std::string(kActionPrompt) + " \"capture-me here\""))
      << driver->ScreenText();
  driver->Send(keys::kEsc);
  ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
  driver->Send(keys::kEsc);  // and out again without saving
  ASSERT_TRUE(driver->WaitForText("Abort ALL Changes and Exit?")) << driver->ScreenText();
  driver->Send(keys::kEnter);
  EXPECT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(kLegend) == std::string::npos; }));
}

}  // namespace
}  // namespace tambrix::e2e
