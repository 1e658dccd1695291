/*
 * Checks FindScrolledAwayText on byte streams built from repeated lines, for a 25-row screen: each
 * case gives the four offsets the result must hold, or none at all when no result is expected.
 * Cases cover how many lines there are, what line endings they use, and which escapes, controls or
 * UTF-8 forms end the text it returns.
 */
#include "platform/session/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tambrix {
namespace {

// Builds count copies of text followed by end, so Lines(50) is 150 bytes of "x\r\n".
std::string Lines(int count, const std::string& text = "x", const std::string& end = "\r\n") {
  std::string out;
  for (int line = 0; line < count; ++line) out += text + end;
  return out;
}

TEST(FindScrolledAwayText, CutsWhereEnoughLinesFollowToScrollTheRestAway) {
  // An empty start means FindScrolledAwayText must return nothing, and then the other three
  // offsets are not read.
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> start, skip, cut, end;
  };
  // Lines of "x\r\n" take 3 bytes. The parser keeps the first line; the cut follows the 24th line
  // feed after it or a later one, with 25 line feeds after the cut.
  const Case cases[] = {
      {"too few lines", Lines(49), {}, {}, {}, {}},
      {"just enough", Lines(50), 0, 3, 75, 150},
      {"more", Lines(100), 0, 3, 225, 300},
      {"blank lines first", "\r\n\r\n" + Lines(60), 0, 7, 109, 184},
      {"line feeds without returns", Lines(100, "x", "\n"), {}, {}, {}, {}},
      {"an escape ends the text", Lines(30) + "\x1b[2J" + Lines(60), 91, 97, 94 + 105, 94 + 180},
      {"colours do not", Lines(30) + "\x1b[0;1;38;5;208;48;2;1;2;3m" + Lines(60), 0, 3, 221, 296},
      {"a font does", Lines(30) + "\x1b[11m" + Lines(60), 91, 98, 95 + 105, 95 + 180},
      {"an SGR with ':' does", Lines(30) + "\x1b[4:3m" + Lines(60), 91, 99, 96 + 105, 96 + 180},
      {"SO ends the text", Lines(30) + "\x0e" + Lines(60), 91, 94, 91 + 105, 91 + 180},
      {"a C1 control in UTF-8 ends it", Lines(30) + "\xC2\x85" + Lines(60), 92, 95, 92 + 105, 92 + 180},
      {"UTF-8 glyphs do not", Lines(30, "x\xC3\xA9\xE2\x94\x80") + Lines(30), 0, 8, 30 * 8 + 15, 30 * 8 + 90},
      {"broken UTF-8 does", Lines(30) + "\xE2\x94" + Lines(60), 92, 95, 92 + 105, 92 + 180},
      {"so does a wide character", Lines(30) + "\xE4\xB8\xAD" + Lines(60), 93, 96, 93 + 105, 93 + 180},
      {"and a combining mark", Lines(30) + "\xCC\x81" + Lines(60), 92, 95, 92 + 105, 92 + 180},
      {"nothing printable after the cut", Lines(25) + Lines(25, ""), {}, {}, {}, {}},
      {"the last line feeds without a return before them", Lines(30) + Lines(30, "x", "\n"), 0, 3, 90, 150},
  };
  // For "just enough", Lines(50): the first line ends at 3 (skip), 24 more lines bring the cut to
  // 3 + 72 = 75, and 25 lines after it end at 150, so end minus cut is 75 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ScrolledAwayText> found = FindScrolledAwayText(c.bytes, 25);
    // A result where none is expected, or the reverse, stops the case before its offsets are
    // compared.
    ASSERT_EQ(found.has_value(), c.start.has_value());
    if (!found) continue;
    EXPECT_EQ(found->start, *c.start);
    EXPECT_EQ(found->skip, *c.skip);
    EXPECT_EQ(found->cut, *c.cut);
    EXPECT_EQ(found->end, *c.end);
  }
}

}  // namespace
}  // namespace tambrix
