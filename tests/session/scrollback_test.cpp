#include "platform/session/scrollback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tambrix {
namespace {

std::vector<Cell> RowOf(const std::string& text) {
  std::vector<Cell> row(10);
  for (std::size_t i = 0; i < text.size(); ++i) row[i].chars[0] = static_cast<unsigned char>(text[i]);
  return row;
}

// Lines on their way to the terminal outlast the capacity, and go once the mark has passed them;
// without a mark the oldest give way as always.
TEST(Scrollback, KeepsLinesNotYetSentBeyondItsCapacity) {
  struct Case {
    const char* name;
    bool marked;
    std::size_t size_after_pushes;  // of 7 lines into a store of 3, marked from line 2
  };
  const Case cases[] = {{"no mark", false, 3}, {"marked from line 2", true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scrollback scrollback(3);
    if (c.marked) scrollback.KeepFrom(2);
    for (int line = 0; line < 7; ++line) scrollback.Push(RowOf("line " + std::to_string(line)));
    ASSERT_EQ(scrollback.size(), c.size_after_pushes);
    EXPECT_EQ(scrollback.Pushed(6).text, "line 6");
    EXPECT_EQ(scrollback.Line(0).text, c.marked ? "line 2" : "line 4");
    // The terminal has had everything: back to the capacity at once.
    scrollback.KeepFrom(7);
    EXPECT_EQ(scrollback.size(), 3u);
    EXPECT_EQ(scrollback.Line(0).text, "line 4");
  }
}

// A line built without cells moves in whole, and the caller gets the memory of the line that
// gave way, to build the next in.
TEST(Scrollback, TakesCompactedLines) {
  Scrollback scrollback(2);
  CompactLine line;
  for (int i = 0; i < 3; ++i) {
    line.text = "built " + std::to_string(i);
    line.runs = {{CellStyle{}, static_cast<std::uint16_t>(line.text.size()), 1, 1}};
    scrollback.Push(line);
  }
  EXPECT_EQ(scrollback.pushed(), 3u);
  EXPECT_EQ(scrollback.Line(0).text, "built 1");
  EXPECT_EQ(scrollback.Line(1).text, "built 2");
  EXPECT_EQ(line.text, "built 0");  // the line that gave way
}

}  // namespace
}  // namespace tambrix
