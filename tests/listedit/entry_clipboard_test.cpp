#include "listedit/entry_clipboard.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "platform/clipboard.h"

namespace tambrix {
namespace {

TEST(ClipboardTextTest, TheTextBeforeTheCommentWithBarsAsLineEndsInUtf8) {
  const struct {
    EncodedText entry;
    std::string copied;
  } cases[] = {
      {{"dir /w  // wide listing", false}, "dir /w"},
      {{"cd \\|dir", false}, "cd \\\ndir"},
      {{"echo hi   ", false}, "echo hi   "},
      {{"//note", false}, ""},
      {{"ssh {{host=a//b}} // c", false}, "ssh {{host=a//b}}"},  // placeholders stay as written
      {{"caf\x82 \x01", false}, "caf\xC3\xA9 \xE2\x98\xBA"},     // code page 437: the glyphs shown
      {{"caf\xC3\xA9 \xE2\x82\xAC|\t", true}, "caf\xC3\xA9 \xE2\x82\xAC\n\t"},  // UTF-8: as written
  };
  for (const auto& c : cases) EXPECT_EQ(ClipboardText(c.entry), c.copied) << c.entry.bytes;
}

// Alt+C and Ctrl+Insert copy the current entry as the field left it, say so in the status field
// until the next key, and end nothing.
TEST_F(EditorTest, AltCAndCtrlInsertCopyTheCurrentEntry) {
  list = MakeList({"one", "two // 2"});
  Press({kDownKey, "x", ExtendedKey(keys::kAltC)});
  Look();
  Press({kUpKey, ExtendedKey(keys::kCtrlIns)});
  Look();
  Press({kDownKey});
  Look();
  Press({kEscKey});
  EXPECT_EQ(Edit(), exit_code::kEsc);
  EXPECT_EQ(host.sent_to_terminal,
            (std::vector<std::string>{ClipboardSequence("xtwo"), ClipboardSequence("one")}));
  EXPECT_EQ(views.at(0).status, kCopiedNote);
  EXPECT_EQ(views.at(1).status, kCopiedNote);
  EXPECT_EQ(views.at(2).status, "\xB4 Line: 0002 Total: 0002 \xC3");
  EXPECT_EQ(views.at(0).row, 4) << "the editor stays where it was";
}

}  // namespace
}  // namespace tambrix
