#include "platform/session/history_view.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/headless/headless_host.h"
#include "support/key_events.h"

namespace tambrix {
namespace {

class HistoryViewTest : public ::testing::Test {
 protected:
  HistoryViewTest() {
    for (int row = 1; row <= Pc::kRows; ++row) {
      pc.console().Locate(row, 1);
      pc.console().Print("live " + std::to_string(row));
    }
  }
  void Push(int count) {
    for (int i = 0; i < count; ++i) {
      std::array<std::uint8_t, Scrollback::kRowBytes> row;
      const std::string text = "old " + std::to_string(++pushed_);
      for (int column = 0; column < Pc::kColumns; ++column) {
        row[column * 2] = column < static_cast<int>(text.size()) ? text[column] : ' ';
        row[column * 2 + 1] = 0x1E;
      }
      scrollback.Push(row);
    }
  }
  // Row r (1-based) of the view, without trailing blanks.
  std::string Row(int row) {
    const ScreenFrame frame = view.Frame(scrollback, pc);
    std::string text;
    for (int column = 0; column < Pc::kColumns; ++column) {
      text += static_cast<char>(frame.cells[((row - 1) * Pc::kColumns + column) * 2]);
    }
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  HeadlessHost host;
  Pc pc{host};
  Scrollback scrollback{40};
  HistoryView view;
  int pushed_ = 0;
};

TEST_F(HistoryViewTest, ShowsHistoryAboveTheLiveRowsAndWhereItStands) {
  Push(30);
  view.Move(scrollback, -3);
  ASSERT_TRUE(view.Active());
  EXPECT_EQ(Row(1).substr(0, 6), "old 28");
  EXPECT_TRUE(Row(1).ends_with("[28/55]"));
  EXPECT_EQ(Row(3), "old 30");
  EXPECT_EQ(Row(4), "live 1");
  EXPECT_EQ(Row(25), "live 22");
  const ScreenFrame frame = view.Frame(scrollback, pc);
  EXPECT_FALSE(frame.cursor_visible);
  EXPECT_EQ(frame.cells[1], 0x1E);  // the history keeps its colours
  EXPECT_EQ(frame.cells[Pc::kColumns * 2 - 1], 0x70);
  EXPECT_EQ(pc.ActiveDisplay()[0], 'l');  // the PC's screen stays the live one

  view.Move(scrollback, 2);
  EXPECT_EQ(Row(1).substr(0, 6), "old 30");
  view.Move(scrollback, 1);
  EXPECT_FALSE(view.Active());  // back at the live screen
}

TEST_F(HistoryViewTest, StopsAtTheEndsAndKeepsToItsLinesWhileMoreCome) {
  Push(30);
  view.Move(scrollback, -1000);
  EXPECT_EQ(Row(1).substr(0, 5), "old 1");
  view.Move(scrollback, -1);
  EXPECT_EQ(Row(1).substr(0, 5), "old 1");
  view.Move(scrollback, 5);
  Push(3);
  EXPECT_EQ(Row(1).substr(0, 5), "old 6");
  Push(20);  // old 6 gives way: the view stands at the oldest line kept
  EXPECT_EQ(Row(1).substr(0, 6), "old 14");
  view.Move(scrollback, 1000);
  EXPECT_FALSE(view.Active());
}

TEST_F(HistoryViewTest, WithoutHistoryThereIsNothingToShow) {
  view.Move(scrollback, -24);
  EXPECT_FALSE(view.Active());
}

TEST(HistoryKeys, ShiftWithPageAndArrowKeysMoveTheViewOtherKeysLeaveIt) {
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageUp, mod::kShift)), -24);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageDown, mod::kShift, EventKind::kRepeat)), 24);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kUp, mod::kShift | mod::kNumLock)), -1);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kDown, mod::kShift)), 1);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageUp, 0)), std::nullopt);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageUp, mod::kShift | mod::kCtrl)), std::nullopt);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageUp, mod::kShift, EventKind::kRelease)), std::nullopt);
  EXPECT_EQ(HistoryStep(KeyPress(Key::kLeft, mod::kShift)), std::nullopt);

  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kChar, 0)));
  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kEnter, 0, EventKind::kRepeat)));
  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kChar, 0, EventKind::kPaste)));
  EXPECT_FALSE(LeavesHistory(KeyPress(Key::kLeftShift, mod::kShift)));
  EXPECT_FALSE(LeavesHistory(KeyPress(Key::kChar, 0, EventKind::kRelease)));
  EXPECT_TRUE(LeavesHistory(MouseInput(MouseAction::kPress, 4, 0, 0)));  // the wheel, or a click
  EXPECT_FALSE(LeavesHistory(MouseInput(MouseAction::kMotion, 0, 3, 3)));
  EXPECT_FALSE(LeavesHistory(TerminalEvent(EventKind::kFocusIn)));
}

}  // namespace
}  // namespace tambrix
