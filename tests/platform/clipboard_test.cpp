#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/pc.h"

namespace tambrix {
namespace {

// The text in base64 (every length of the last group), always a set, never a read: not even a
// text of "?" asks the terminal for the clipboard.
TEST(ClipboardTest, SetsTheClipboardWithTheTextInBase64) {
  const struct {
    std::string text;
    std::string base64;
  } cases[] = {
      {"", ""},
      {"?", "Pw=="},
      {"ls", "bHM="},
      {"ssh", "c3No"},
      {"cd /\nls -l", "Y2QgLwpscyAtbA=="},
      {"caf\xC3\xA9 \xE2\x82\xAC", "Y2Fmw6kg4oKs"},
      {std::string("\xFF\x00\xFB", 3), "/wD7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClipboardSequence(c.text), "\x1b]52;c;" + c.base64 + "\x1b\\") << c.text;
  }
}

TEST(ClipboardTest, TheHostGetsTheSequenceOnceForTheTerminal) {
  HeadlessHost host;
  Pc pc{host};
  CopyToClipboard(pc, "ls");
  EXPECT_EQ(host.sent_to_terminal, std::vector<std::string>{"\x1b]52;c;bHM=\x1b\\"});
}

}  // namespace
}  // namespace tambrix
