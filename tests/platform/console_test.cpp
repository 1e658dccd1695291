/*
 * Tests the console through a headless host: each test gets a HeadlessHost, a Pc built on it and
 * that Pc's console, so screen, keyboard and video state all belong to one Pc. The tests check
 * several rules. Printing wraps at column 80 and holds back the scroll that the last cell would
 * cause. Colours pack into one attribute byte, and cursor shapes outside range are ignored.
 * Reading a cell off the screen fails with code 5. The key buffer holds fifteen keys, and a read
 * with no scripted key throws instead of blocking.
 */
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/headless/headless_host.h"
#include "platform/pc.h"

namespace tambrix {
namespace {

struct ConsoleTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Console& con = pc.console();
};

TEST_F(ConsoleTest, PrintWrapsAtColumn80AndHoldsBackTheLastScroll) {
  con.Locate(1, 1);
  con.Print("top");
  con.Locate(24, 79);
  con.Print("abcd");  // (24,79) (24,80) (25,1) (25,2)
  EXPECT_EQ(RowText(pc, 24).substr(78), "ab");
  EXPECT_EQ(RowText(pc, 25).substr(0, 2), "cd");

  con.Locate(25, 78);
  con.Print("xyz");  // ends on the last cell: nothing scrolls yet
  EXPECT_EQ(RowText(pc, 1).substr(0, 3), "top");
  EXPECT_EQ(con.CursorRow(), 25);
  EXPECT_EQ(con.CursorColumn(), 80);

  con.Print("!");  // the held-back break happens now
  // The "!" caused a one-line scroll, so the old row 1 holding "top" is gone and row 1 now shows
  // what was the blank row 2.
  EXPECT_EQ(RowText(pc, 1).substr(0, 3), "   ");
  // "xyz" was at columns 78-80 of row 25 and moved up with the scroll, so it starts at index 77 of
  // row 24.
  EXPECT_EQ(RowText(pc, 24).substr(77), "xyz");
  EXPECT_EQ(RowText(pc, 25)[0], '!');
}

TEST_F(ConsoleTest, AFullScreenPrintsWithoutScrolling) {
  con.ClearScreen();
  // The last row ends on cell (25,80), where the break is held back, so row 1 is still the 'A'
  // row.
  for (int row = 1; row <= 25; ++row) con.Print(std::string(80, static_cast<char>('A' + row - 1)));
  EXPECT_EQ(RowText(pc, 1), std::string(80, 'A'));
  EXPECT_EQ(RowText(pc, 25), std::string(80, 'Y'));
}

TEST_F(ConsoleTest, ColourAndCursorShapeRules) {
  con.SetColour(31, 4);
  // 31 is 16+15, which gives 0x80 plus 0x0F, and background 4 gives 0x40, so the byte is 0xCF.
  EXPECT_EQ(con.Attribute(), 0xCF);
  con.SetColour(14, 9);  // background only keeps its low three bits
  EXPECT_EQ(con.Attribute(), 0x1E);
  con.SetCursorShape(0, 7);
  con.SetCursorShape(33, 7);  // out of range: unchanged
  con.SetCursorShape(-1, 7);
  EXPECT_EQ(con.CursorStart(), 0);
  EXPECT_EQ(con.CursorEnd(), 7);
}

TEST_F(ConsoleTest, ReadCellOffTheScreenFailsWithCode5) {
  con.Locate(3, 4);
  con.SetColour(1, 2);
  con.Print("Q");
  EXPECT_EQ(con.ReadCell(3, 4), 'Q');
  // The third argument asks for the attribute instead of the character: SetColour(1, 2) gives 0x20
  // | 0x01.
  EXPECT_EQ(con.ReadCell(3, 4, 1), 0x21);
  // Each pair lies just outside the 1-based 25 by 80 screen.
  for (auto [row, col] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      con.ReadCell(row, col);
      ADD_FAILURE() << row << "," << col;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 5);
    }
  }
}

TEST_F(ConsoleTest, KeyboardBufferHoldsFifteenAndInsToggles) {
  // Fifteen pushes succeed and the sixteenth is refused while the buffer is full.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc.PushKey({static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_FALSE(pc.PushKey({'z', 0}));
  EXPECT_EQ(pc.KeysWaiting(), 15);
  EXPECT_EQ(con.ReadKey(), "a");
  for (int i = 1; i < 15; ++i) con.ReadKey();
  // Scan code 82 with no character toggles the insert flag and is still queued as a key.
  pc.PressKey({0, 82});
  EXPECT_TRUE(pc.ShiftFlags() & shift::kInsert);
  EXPECT_EQ(con.ReadKey(), std::string({'\0', char(82)}));
  pc.PressKey({0xE0, 77});  // a grey key reads as its keypad twin
  EXPECT_EQ(con.ReadKey(), std::string({'\0', char(77)}));
}

TEST_F(ConsoleTest, AnUnscriptedWaitFailsInsteadOfHanging) {
  EXPECT_THROW(con.ReadKey(), ScriptExhausted);
  host.Type("k");
  EXPECT_EQ(con.ReadKey(), "k");
}

TEST_F(ConsoleTest, ScrollZeroLinesBlanksAndMonoModeUsesB000) {
  con.Locate(2, 1);
  con.Print("xx");
  pc.ScrollDown(1, 0x1F, 1, 0, 2, 79);  // rows 2-3 down: row 2 blank, row 3 "xx"
  EXPECT_EQ(RowText(pc, 3).substr(0, 2), "xx");
  EXPECT_EQ(CellAttribute(pc, 2, 1), 0x1F);
  pc.ScrollUp(0, 0x70, 0, 0, 24, 79);
  EXPECT_EQ(RowText(pc, 3).substr(0, 2), "  ");
  pc.SetVideoMode(7);
  EXPECT_EQ(pc.ActiveSegment(), Pc::kMonoSegment);
  pc.Poke(0xB000, 0, 'M');
  EXPECT_EQ(CellChar(pc, 1, 1), 'M');
}

}  // namespace
}  // namespace tambrix
