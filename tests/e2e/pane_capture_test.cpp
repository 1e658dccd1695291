// The screen comparison's own yardstick: two captures compare equal exactly when a user would see
// the same, however tmux chose to write the pens.
#include "e2e/pane_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tambrix::e2e {
namespace {

// Each case pairs two captures with whether Difference should find them alike, so CellsOf's pen
// folding, trailing-blank trimming and SO/SI glyphs are checked together; in "one pen written two
// ways", 1;31 fills slots 1 and fg at once while the other sets them one by one, and after x, 0
// clears both just as 22 then 39 erase them, leaving an empty pen for " y"; the wide-character
// pair differs by one extra space cell.
TEST(PaneCapture, CapturesCompareByWhatIsSeen) {
  const struct {
    const char* why;
    std::vector<std::string> a;
    std::vector<std::string> b;
    bool same;
  } cases[] = {
      {"written blanks and erased cells", {"ab   "}, {"ab"}, true},
      {"coloured blanks show", {"\x1b[44mab   "}, {"\x1b[44mab"}, false},
      {"a blank's foreground does not show",
       {"\x1b[48;5;236m\x1b[38;5;231m  x"},
       {"\x1b[48;5;236m  \x1b[38;5;231mx"},
       true},
      {"an underlined blank shows", {"\x1b[4m  x"}, {"  \x1b[4mx"}, false},
      {"a reversed blank shows its foreground", {"\x1b[7;31m  "}, {"\x1b[7;32m  "}, false},
      {"one pen written two ways", {"\x1b[1;31mx\x1b[0m y"}, {"\x1b[31m\x1b[1mx\x1b[22m\x1b[39m y"}, true},
      {"256 and 24-bit colours",
       {"\x1b[38;5;24mx\x1b[48;2;1;2;3my"},
       {"\x1b[38;5;24mx\x1b[48;2;1;2;4my"},
       false},
      {"dim", {"\x1b[2mdim"}, {"dim"}, false},
      {"the pen runs on into the next row", {"\x1b[31mab", "cd"}, {"\x1b[31mab", "\x1b[39mcd"}, false},
      {"line drawing is its glyphs", {"\x0elqk\x0fx"}, {"\u250C\u2500\u2510x"}, true},
      {"line drawing is not its letters", {"\x0elqk\x0f"}, {"lqk"}, false},
      {"a wide character", {"\u65e5x"}, {"\u65e5 x"}, false},
  };
  // Modes stay empty here, so only the cells decide.
  for (const auto& c : cases) {
    EXPECT_EQ(Difference(PaneState{c.a, ""}, PaneState{c.b, ""}).empty(), c.same) << c.why;
  }
}

TEST(PaneCapture, TheModesCountAfterTheCells) {
  const PaneState shown{{"x"}, "cursor 1,0 shown 1"};
  // With the rows alike, the mode lines are what is reported.
  EXPECT_EQ(Difference(shown, PaneState{{"x"}, "cursor 1,0 shown 0"}),
            "modes:\n  cursor 1,0 shown 1\n  cursor 1,0 shown 0");
  // Rows are compared before modes, so only row 1 is reported though the modes differ too.
  EXPECT_EQ(Difference(shown, PaneState{{"y"}, "cursor 1,0 shown 0"}), "row 1:\n  [x]\n  [y]");
}

}  // namespace
}  // namespace tambrix::e2e
