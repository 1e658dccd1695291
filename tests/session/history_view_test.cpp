#include "platform/session/history_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cells.h"
#include "support/key_events.h"

namespace tambrix {
namespace {

using testing_support::PutText;
using testing_support::RowText;

const CellStyle kOld{Colour::Indexed(3), Colour{Colour::kRgb, 0, 0, 90}, CellStyle::kItalic, 0};

struct Size {
  int rows;
  int columns;
};

// The live screen's rows read "live 1", "live 2"...; the history's lines "old 1", "old 2"... in
// their own colours, with a wide character at their end.
class HistoryViewTest : public ::testing::TestWithParam<Size> {
 protected:
  HistoryViewTest() {
    live.Resize(GetParam().rows, GetParam().columns, Cell{});
    for (int row = 0; row < live.rows; ++row) PutText(live.Row(row), 0, U"live " + Number(row + 1));
  }
  static std::u32string Number(int number) {
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
  }
  void Push(int count) {
    for (int i = 0; i < count; ++i) {
      std::vector<Cell> row(static_cast<std::size_t>(live.columns));
      PutText(row, 0, U"old " + Number(++pushed_) + U" \u65e5", kOld);
      scrollback.Push(row);
    }
  }
  const Picture& Paint() {
    view.Paint(scrollback, live, picture);
    return picture;
  }
  // Row `row` (0-based) of the view, without its blank end.
  std::string Row(int row) { return RowText(Paint().grid.Row(row)); }
  std::string Marker(int top, int lines) {
    return "[" + std::to_string(top) + "/" + std::to_string(lines) + "]";
  }

  CellGrid live;
  Scrollback scrollback{40};
  HistoryView view;
  Picture picture;
  int pushed_ = 0;
};

TEST_P(HistoryViewTest, ShowsHistoryAboveTheLiveRowsAndWhereItStands) {
  const int rows = live.rows;
  Push(30);
  view.Move(scrollback, -3);
  ASSERT_TRUE(view.Active());
  const std::string marker = Marker(28, 30 + rows);
  EXPECT_EQ(Row(0), "old 28 \u65e5" + std::string(live.columns - 9 - marker.size(), ' ') + marker);
  EXPECT_EQ(Row(2), "old 30 \u65e5");
  EXPECT_EQ(Row(3), "live 1");
  EXPECT_EQ(Row(rows - 1), "live " + std::to_string(rows - 3));
  const Picture& shown = Paint();
  EXPECT_EQ(shown.grid.rows, rows);
  EXPECT_EQ(shown.grid.columns, live.columns);
  EXPECT_FALSE(shown.cursor.visible);
  // The history keeps its styles and wide characters; the marker is in reverse video.
  EXPECT_EQ(shown.grid.At(1, 0).style, kOld);
  EXPECT_EQ(shown.grid.At(1, 7).width, 2);
  EXPECT_EQ(shown.grid.At(1, 8).width, 0);
  EXPECT_EQ(shown.grid.At(0, live.columns - 1).style.flags, CellStyle::kReverse);
  // The live rows are the live screen's cells.
  EXPECT_TRUE(std::equal(live.cells.begin(), live.cells.end() - 3 * live.columns,
                         shown.grid.cells.begin() + 3 * live.columns));

  view.Move(scrollback, 2);
  EXPECT_EQ(Row(0).substr(0, 6), "old 30");
  view.Move(scrollback, 1);
  EXPECT_FALSE(view.Active());  // back at the live screen
}

TEST_P(HistoryViewTest, StopsAtTheEndsAndKeepsToItsLinesWhileMoreCome) {
  Push(30);
  view.Move(scrollback, -1000);
  EXPECT_EQ(Row(0).substr(0, 6), "old 1 ");
  view.Move(scrollback, -1);
  EXPECT_EQ(Row(0).substr(0, 6), "old 1 ");
  view.Move(scrollback, 5);
  Push(3);
  EXPECT_EQ(Row(0).substr(0, 6), "old 6 ");
  Push(20);  // old 6 gives way: the view stands at the oldest line kept
  EXPECT_EQ(Row(0).substr(0, 6), "old 14");
  EXPECT_TRUE(Row(0).ends_with(Marker(1, 40 + live.rows)));
  view.Move(scrollback, 1000);
  EXPECT_FALSE(view.Active());
}

TEST_P(HistoryViewTest, WithoutHistoryThereIsNothingToShow) {
  view.Move(scrollback, -(live.rows - 1));
  EXPECT_FALSE(view.Active());
}

INSTANTIATE_TEST_SUITE_P(Sizes, HistoryViewTest, ::testing::Values(Size{25, 80}, Size{40, 132}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

// Lines kept at another width of the terminal: cut at the view's edge, never half a wide
// character; and a wide character the marker covers half of is blanked whole.
TEST(HistoryView, LinesOfOtherWidthsAndWideCharactersUnderTheMarker) {
  CellGrid live;
  live.Resize(25, 80, Cell{});
  Scrollback scrollback;
  std::vector<Cell> marked(80);
  PutText(marked, 0, U"start");
  PutText(marked, 73, U"\u65e5\u65e5");  // the marker [1/27] starts at column 74
  scrollback.Push(marked);
  std::vector<Cell> wide_screen(120);
  PutText(wide_screen, 0, std::u32string(79, U'x') + U"\u65e5y");
  scrollback.Push(wide_screen);
  HistoryView view;
  view.Move(scrollback, -2);
  Picture picture;
  view.Paint(scrollback, live, picture);

  EXPECT_EQ(RowText(picture.grid.Row(0)), "start" + std::string(69, ' ') + "[1/27]");
  EXPECT_EQ(picture.grid.At(0, 73), Cell{});
  EXPECT_EQ(RowText(picture.grid.Row(1)), std::string(79, 'x'));
  EXPECT_EQ(picture.grid.At(1, 79), Cell{});
}

// Shift+PgUp opens the view; only once it is open do Shift+PgDn, Up and Down move it. Shift+Up
// and Shift+Down are the shell's, open or not.
TEST(HistoryKeys, ShiftPgUpOpensTheViewAndOnlyAnOpenViewTakesMoreKeys) {
  const struct {
    KeyEvent key;
    std::optional<int> closed;
    std::optional<int> open;
  } cases[] = {
      {KeyPress(Key::kPageUp, mod::kShift), -24, -24},
      {KeyPress(Key::kPageUp, mod::kShift | mod::kNumLock, EventKind::kRepeat), -24, -24},
      {KeyPress(Key::kPageDown, mod::kShift), std::nullopt, 24},
      {KeyPress(Key::kUp), std::nullopt, -1},
      {KeyPress(Key::kDown, mod::kCapsLock), std::nullopt, 1},
      {KeyPress(Key::kUp, mod::kShift), std::nullopt, std::nullopt},
      {KeyPress(Key::kDown, mod::kShift), std::nullopt, std::nullopt},
      {KeyPress(Key::kPageUp), std::nullopt, std::nullopt},
      {KeyPress(Key::kPageUp, mod::kShift | mod::kCtrl), std::nullopt, std::nullopt},
      {KeyPress(Key::kPageUp, mod::kShift, EventKind::kRelease), std::nullopt, std::nullopt},
      {KeyPress(Key::kLeft), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryStep(c.key, 25, false), c.closed) << int(c.key.key) << " mods " << int(c.key.mods);
    EXPECT_EQ(HistoryStep(c.key, 25, true), c.open) << int(c.key.key) << " mods " << int(c.key.mods);
  }
  EXPECT_EQ(HistoryStep(KeyPress(Key::kPageUp, mod::kShift), 60, false), -59);

  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kChar, 0)));
  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kEnter, 0, EventKind::kRepeat)));
  EXPECT_TRUE(LeavesHistory(KeyPress(Key::kChar, 0, EventKind::kPaste)));
  EXPECT_FALSE(LeavesHistory(KeyPress(Key::kLeftShift, mod::kShift)));
  EXPECT_FALSE(LeavesHistory(KeyPress(Key::kChar, 0, EventKind::kRelease)));
}

}  // namespace
}  // namespace tambrix
