// After Tambrix drew over the terminal (from the known state, changing every mode it may), the
// restore gives the terminal back the shell's: a terminal that followed the shell's output, was
// drawn over and then given the restore goes on exactly as the shadow screen does, for the same
// output after it. The terminal is played by a second shadow screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/session/shadow_screen.h"

namespace tambrix {
namespace {

// What drawing the pop-up may leave in the terminal's modes beyond the known state.
constexpr std::string_view kDrawnOver = "\x1b[?25h\x1b[1 q\x1b[12;9H\x1b[1;7;35mX\x1b[?1l\x1b>";

struct RestoreCase {
  const char* name;
  std::string shell;  // the shell's output before the pop-up
  std::string after;  // and after it
};

class RestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, TheTerminalGoesOnAsTheShadowScreenDoes) {
  const RestoreCase& c = GetParam();
  ShadowScreen shadow(25, 80);
  ShadowScreen terminal(25, 80);
  shadow.Feed(c.shell);
  terminal.Feed(shadow.TakeForTerminal());
  terminal.Feed(ShadowScreen::KnownState());
  terminal.Feed(kDrawnOver);
  // The renderer puts the cells back (here only the one the drawing changed) and the terminal's
  // own cursor style.
  terminal.Feed("\x1b[0m\x1b[12;9H \x1b[0 q");
  terminal.Feed(shadow.RestoreTerminal());
  shadow.Feed(c.after);
  terminal.Feed(shadow.TakeForTerminal());

  for (int row = 0; row < 25; ++row) {
    EXPECT_TRUE(std::ranges::equal(terminal.grid().Row(row), shadow.grid().Row(row))) << "row " << row + 1;
  }
  EXPECT_EQ(terminal.cursor(), shadow.cursor());
  EXPECT_EQ(terminal.CursorVisible(), shadow.CursorVisible());
  EXPECT_EQ(terminal.CursorStyle(), shadow.CursorStyle());
  EXPECT_EQ(terminal.modes(), shadow.modes());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RestoreTest,
    ::testing::Values(RestoreCase{"scroll_region_and_origin", "\x1b[3;10r\x1b[?6h\x1b[2;5H",
                                  "ab\n\n\n\n\n\n\n\n\n\ncd\x1b[Hef"},
                      RestoreCase{"insert_no_wrap_and_pen", "row\x1b[1;1H\x1b[4h\x1b[?7l\x1b[1;31;48;5;20m",
                                  "IN" + std::string(90, 'w')},
                      RestoreCase{"line_drawing_and_shift", "\x1b(0\x1b)B\x1b*0\x0e", "qx\x0fqx\x1bnqx"},
                      RestoreCase{"pending_wrap", "\x1b[5;1H" + std::string(80, 'p'), "next"},
                      RestoreCase{"left_and_right_margins", "\x1b[?69h\x1b[5;20s\x1b[3;10r\x1b[3;5H",
                                  std::string(40, 'm') + "\n\n\n\n\n\n\n\n\x1b[2@"},
                      RestoreCase{"cursor_look_and_keys", "\x1b[?25l\x1b[4 q\x1b=\x1b[?1h", "k"},
                      RestoreCase{"saved_cursor",
                                  "\x1b[7;7H\x1b[32m\x1b(0\x1b"
                                  "7\x1b[H\x1b[0m\x1b(B",
                                  "\x1b"
                                  "8q"},
                      RestoreCase{"alternate_screen", "main\x1b[?1049h\x1b[2;2Halt", "more"}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

// The terminal's own cursor style is the renderer's to put back: the restore leaves it alone
// where the shell never set one, and gives back the shell's where it did.
TEST(Restore, GivesBackOnlyTheShellsOwnCursorStyle) {
  ShadowScreen screen(25, 80);
  EXPECT_EQ(screen.RestoreTerminal().find(" q"), std::string::npos);
  screen.Feed("\x1b[5 q");
  EXPECT_NE(screen.RestoreTerminal().find("\x1b[5 q"), std::string::npos);
}

}  // namespace
}  // namespace tambrix
