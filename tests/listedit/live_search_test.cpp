#include "listedit/live_search.h"

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "listedit/dialogs.h"
#include "listedit/list_window.h"

namespace tambrix {
namespace {

// The editor's window over a list, entry 4 current on the top row, F2's window over it.
struct LiveSearchTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  EditorLayout layout;
  List list = MakeList({"copy a:", "Dir /W", "COPY B:", "MKDIR x", "COPY *.* A: // backup", "\x84rger"});
  ScreenImage before;
  std::vector<ScreenImage> steps;

  void SetUp() override {
    InitScreenToolkit(tk);
    DrawRows(tk, list, layout, 4, 4 + WindowHeight(layout) - 1);
    DrawStatusField(tk, layout, 4, list.count);
    before = SaveScreen(tk);
  }
  LiveSearchTest& Type(std::string_view text) {
    for (char c : text)
      host.Key(static_cast<std::uint8_t>(c)).Then([this](Pc&) { steps.push_back(SaveScreen(tk)); });
    return *this;
  }
  std::string Row(const ScreenImage& screen, int row) {
    std::string text;
    for (int c = 0; c < Pc::kColumns; ++c) text += screen[static_cast<std::size_t>(((row - 1) * 80 + c) * 2)];
    return text;
  }
};

// Each character typed or erased moves the window to the first match from entry 1, with the
// search's folding; nothing matching shows the editor as it was and says so on the frame.
TEST_F(LiveSearchTest, EachKeystrokeShowsTheFirstMatchOrSaysNothingMatches) {
  Type("dir").Type("k");
  host.Key(8).Then([this](Pc&) { steps.push_back(SaveScreen(tk)); });
  Type(" ");  // a blank at the end is not part of the phrase
  host.Key(27);
  EXPECT_EQ(AskSearchPhrase(tk, list, layout), kEscMarker);
  EXPECT_EQ(SaveScreen(tk), before) << "Esc: the editor as it was";

  const struct {
    int entry;  // on the top row, 0 for the editor as it was
    bool nothing;
  } expected[] = {{2, false}, {2, false}, {2, false}, {0, true}, {2, false}, {2, false}};
  ASSERT_EQ(steps.size(), std::size(expected));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const bool says_nothing = Row(steps[i], 12).find(kNothingMatches) != std::string::npos;
    EXPECT_EQ(says_nothing, expected[i].nothing) << "step " << i;
    const std::string status = Row(steps[i], 20).substr(1, 26);
    EXPECT_EQ(status.substr(8, 4), "000" + std::to_string(expected[i].entry ? expected[i].entry : 4))
        << "step " << i;
  }
  EXPECT_EQ(Row(steps[0], 3).substr(1, 6), "Dir /W");
  EXPECT_EQ(steps[0][static_cast<std::size_t>((2 * 80 + 1) * 2 + 1)], layout.current_attr)
      << "the match stands out";
}

TEST_F(LiveSearchTest, TheFirstMatchComesFromEntryOneEvenBehindTheCurrentOne) {
  Type("copy");
  host.Key(13);
  EXPECT_EQ(AskSearchPhrase(tk, list, layout), "copy");
  EXPECT_EQ(Row(steps.back(), 3).substr(1, 7), "copy a:");
  EXPECT_EQ(Row(steps[0], 3).substr(1, 7), "copy a:") << "c already finds entry 1";
  EXPECT_EQ(SaveScreen(tk), before) << "Enter leaves the search to the pop-up";
}

TEST_F(LiveSearchTest, TheCommentTakesPartAndAnErasedPhraseShowsTheEditorAsItWas) {
  Type("backup");
  host.Extended(scan::kHome).Extended(scan::kDel).Then([this](Pc&) { steps.push_back(SaveScreen(tk)); });
  for (int i = 0; i < 5; ++i) host.Extended(scan::kDel);
  host.Then([this](Pc&) { steps.push_back(SaveScreen(tk)); }).Key(27);
  AskSearchPhrase(tk, list, layout);
  EXPECT_EQ(Row(steps[5], 3).substr(1, 11), "COPY *.* A:");
  EXPECT_EQ(Row(steps[6], 3).substr(1, 11), "COPY *.* A:") << "ackup";
  EXPECT_EQ(Row(steps[7], 3).substr(1, 7), "MKDIR x") << "emptied";
  EXPECT_EQ(Row(steps[7], 12).find(kNothingMatches), std::string::npos);
}

}  // namespace
}  // namespace tambrix
