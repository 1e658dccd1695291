/*
 * Tests the editor's line operations, first through InsertEntry and DeleteEntry on a bare List,
 * then through keys fed to the EditorTest fixture. Each fixture test sets list and pos, queues
 * keys with Press, ends them with Esc and runs Edit once. Afterwards the checks read pos, the
 * list, the window rows, the tones the host recorded and views, which gains one entry for each
 * Look queued among the keys, in order. EditorPosition is written entry, row, column; with entry 1
 * on the window's top row, entry k stands on row k + 2.
 */
#include "listedit/line_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listedit/editor_fixture.h"
#include "support/list_texts.h"

namespace tambrix {
namespace {

// Reads every slot up to the capacity, not just up to count, so the checks also see what was
// shifted past the count.
std::vector<std::string> Entries(const List& list) { return testing_support::Texts(list, 1, list.capacity); }

// Trace with capacity 5: inserting at 2 pushes b to d down into slot 5 (count 5); deleting 1 pulls
// them up and empties slot 5 (count 4). Deleting the empty slot 5 only lowers the count to 3, and
// inserting at the capacity's slot moves nothing.
TEST(ListOperationsTest, InsertAndDeleteShiftUpToTheCapacity) {
  List list = MakeList({"a", "b", "c", "d"}, 5);
  InsertEntry(list, 2);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "", "b", "c", "d"}));
  EXPECT_EQ(list.count, 5);
  DeleteEntry(list, 1);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"", "b", "c", "d", ""}));
  EXPECT_EQ(list.count, 4);
  DeleteEntry(list, 5);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"", "b", "c", "d", ""}));
  EXPECT_EQ(list.count, 3);
  InsertEntry(list, 5);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"", "b", "c", "d", ""}));
}

using LineEditingTest = EditorTest;

TEST_F(LineEditingTest, EnterAndDeleteKeysFromAStartPosition) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int capacity;
    EditorPosition start;
    std::vector<std::string> keys;
    EditorPosition want;
    int want_count;
  };
  // In overwrite mode Enter only moves to the next entry's column 0 without adding one; on the
  // last entry, or in insert mode on a full list or the capacity's slot, only the column goes back
  // to 0.
  const Case cases[] = {
      {"overwrite mode: the start of the next entry",
       NumberedLines(10),
       100,
       {4, 6, 3},
       {kInsKey, kEnterKey},
       {5, 7, 0},
       10},
      {"overwrite mode on the last entry: column 0 only",
       NumberedLines(10),
       100,
       {10, 12, 3},
       {kInsKey, kEnterKey},
       {10, 12, 0},
       10},
      {"insert mode on a full list: column 0 only",
       {"one", "two", "three"},
       3,
       {2, 4, 2},
       {kEnterKey},
       {2, 4, 0},
       3},
      {"insert mode on the capacity's entry number", {"a"}, 3, {3, 5, 0}, {kEnterKey}, {3, 5, 0}, 1},
      {"Ctrl+D on the only entry empties it", {"only"}, 100, {1, 3, 0}, {kCtrlDKey}, {1, 3, 0}, 1},
      {"Ctrl+Y on the last entry on the top row empties it",
       {"a", "b"},
       100,
       {2, 3, 1},
       {kCtrlYKey},
       {2, 3, 0},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the fixture's list and position, so no state carries over between cases.
    list = MakeList(c.lines, c.capacity);
    pos = c.start;
    for (const std::string& key : c.keys) Press({key});
    Press({kEscKey});
    Edit();
    EXPECT_EQ(pos.entry, c.want.entry);
    EXPECT_EQ(pos.row, c.want.row);
    EXPECT_EQ(pos.column, c.want.column);
    EXPECT_EQ(list.count, c.want_count);
  }
}

TEST_F(LineEditingTest, EnterInInsertModeOpensAnEmptyEntryAfterTheCurrentOne) {
  list = MakeList(NumberedLines(5));
  pos = {5, 7, 3};
  Press({kEnterKey});
  Look();
  Press({kEscKey});
  Edit();
  // Entry 6 is opened after entry 5 (row 7), so the cursor lands on row 8 and the total rises from
  // 5 to 6.
  EXPECT_EQ(views.at(0).status, "\xB4 Line: 0006 Total: 0006 \xC3");
  EXPECT_EQ(views.at(0).row, 8);
  EXPECT_EQ(views.at(0).column, 0);
  EXPECT_EQ(list.Entry(6), "");
  EXPECT_EQ(WindowRow(8), Padded(""));
}

TEST_F(LineEditingTest, EnterOnTheBottomRowScrollsTheWindowUp) {
  list = MakeList(NumberedLines(30));
  pos = {4, 3, 0};
  // From entry 4 on the top row, sixteen Downs reach entry 20 on the bottom row 19; Enter then
  // scrolls, so row r shows old entry r + 2.
  for (int i = 0; i < 16; ++i) Press({kDownKey});  // entry 20 on row 19
  Press({kEnterKey});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(views.at(0).entry, 21);
  EXPECT_EQ(views.at(0).total, 31);
  EXPECT_EQ(pos.row, 19);
  for (int row = 3; row <= 18; ++row) EXPECT_EQ(WindowRow(row), Padded("entry " + std::to_string(row + 2)));
  EXPECT_EQ(WindowRow(19), Padded(""));
  EXPECT_EQ(list.Entry(21), "");
  EXPECT_EQ(list.Entry(22), "entry 21");
}

TEST_F(LineEditingTest, EnterInsideTheWindowPushesTheRowsBelowDown) {
  list = MakeList(NumberedLines(30));
  // Seven Downs from the fixture's start (entry 1, row 3) reach entry 8 on row 10; the rows below
  // then show entry row - 3.
  Press({kDownKey, kDownKey, kDownKey, kDownKey, kDownKey, kDownKey, kDownKey});  // entry 8, row 10
  Press({ExtendedKey(keys::kRight), ExtendedKey(keys::kRight)});  // Enter does not split the entry
  Press({kEnterKey, kEscKey});
  Edit();
  EXPECT_EQ(pos.entry, 9);
  EXPECT_EQ(pos.row, 11);
  EXPECT_EQ(list.count, 31);
  EXPECT_EQ(list.Entry(8), "entry 8");
  EXPECT_EQ(list.Entry(9), "");
  EXPECT_EQ(WindowRow(10), Padded("entry 8"));
  EXPECT_EQ(WindowRow(11), Padded(""));
  for (int row = 12; row <= 19; ++row) EXPECT_EQ(WindowRow(row), Padded("entry " + std::to_string(row - 3)));
  EXPECT_EQ(CellAttribute(pc, 12, 40), 0x1F);
}

TEST_F(LineEditingTest, TypingIntoTheLastColumnContinuesOnTheFollowingEntry) {
  list = MakeList({"abc", "next"});
  // Column 77 is the last one: "abc" padded to 77 plus "z" fills the entry, and the next character
  // goes on to the following entry.
  pos = {1, 3, 77};
  Press({"z", "q", kEscKey});  // insert mode: a new entry opens for the q
  Edit();
  EXPECT_EQ(list.Entry(1), Padded("abc", 77) + "z");
  EXPECT_EQ(list.Entry(2), "q");
  EXPECT_EQ(list.Entry(3), "next");
  EXPECT_EQ(list.count, 3);

  list = MakeList({"abc", "next"});
  pos = {1, 3, 77};
  Press({kInsKey, "z", "q", kEscKey});  // overwrite mode: on over the next entry
  Edit();
  EXPECT_EQ(list.Entry(2), "qext");
  EXPECT_EQ(list.count, 2);
}

TEST_F(LineEditingTest, EnterOnAFullListKeepsEveryEntryAndSoundsTheAlert) {
  list = MakeList({"one", "two", "three"}, 3);
  pos = {2, 4, 2};
  Look();
  Press({kEnterKey});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"one", "two", "three"}));
  // One alert and no change: the full list keeps all three entries and its total.
  EXPECT_EQ(host.tones, (std::vector<ToneEvent>{{600, 3}}));
  EXPECT_EQ(views.at(1).total, 3);

  // Typing on past the last column neither opens an entry nor spills into the next one.
  host.tones.clear();
  // Columns 72 to 77 take six of the seven letters; the seventh is dropped and beeps once.
  pos = {3, 5, 72};
  for (char c : std::string("abcdefg")) Press({std::string(1, c)});
  Press({kEscKey});
  Edit();
  EXPECT_EQ(list.Entry(3), Padded("three", 72) + "abcdef");
  EXPECT_EQ(list.Entry(2), "two");
  EXPECT_EQ(host.tones.size(), 1u);

  // The last entry number of the list is full too, however few lines come before it.
  list = MakeList({"a"}, 3);
  // With capacity 3, slot 3 counts as full although the list holds only one line, so Enter there
  // adds the second tone.
  pos = {3, 5, 0};
  Press({kEnterKey, kEscKey});
  Edit();
  EXPECT_EQ(list.Entry(3), "");
  EXPECT_EQ(host.tones.size(), 2u);
}

TEST_F(LineEditingTest, DeleteKeysRemoveTheEntryAndBringUpTheNextOnTheBottomRow) {
  struct Case {
    const char* name;
    int count;
    EditorPosition start;
    int want_entry;
    int want_row;
    int want_count;
    std::string want_bottom;  // row 19 after the delete
  };
  // The start row is always entry + 2. Deleting entry 12 of 12 moves the cursor up to entry 11 on
  // row 13.
  const Case cases[] = {
      {"middle, more below", 18, {3, 5, 4}, 3, 5, 17, "entry 18"},
      {"middle, nothing to bring up", 10, {3, 5, 4}, 3, 5, 9, ""},
      {"last entry below the top", 12, {12, 14, 4}, 11, 13, 11, ""},
  };
  for (const std::string& key : {kCtrlYKey, kCtrlDKey}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (key == kCtrlYKey ? " ctrl+y" : " ctrl+d"));
      list = MakeList(NumberedLines(c.count));
      pos = {1, 3, 0};
      views.clear();
      for (int i = 1; i < c.start.entry; ++i) Press({kDownKey});
      Press({key});
      Look();
      Press({kEscKey});
      Edit();
      EXPECT_EQ(pos.entry, c.want_entry);
      EXPECT_EQ(pos.row, c.want_row);
      EXPECT_EQ(pos.column, 0);
      EXPECT_EQ(list.count, c.want_count);
      EXPECT_EQ(views.at(0).total, c.want_count);
      for (int k = 1; k <= c.want_count; ++k) {
        // Entries before the deleted one keep their text; each one from there on holds the text of
        // the entry after it.
        const int was = k < c.start.entry ? k : k + 1;
        EXPECT_EQ(list.Entry(k), "entry " + std::to_string(was));
      }
      // The slot of the old last entry must be empty after the shift.
      EXPECT_EQ(list.Entry(c.count), "");
      for (int row = c.start.row; row < 19 && row - 2 <= c.want_count; ++row) {
        const int k = row - 2;
        EXPECT_EQ(WindowRow(row), Padded("entry " + std::to_string(k < c.start.entry ? k : k + 1)));
      }
      // The rows left below the last entry are blank, the one it stood on included.
      for (int row = c.want_count + 3; row <= 18; ++row) EXPECT_EQ(WindowRow(row), Padded("")) << row;
      EXPECT_EQ(WindowRow(19), Padded(c.want_bottom));
      EXPECT_EQ(CellAttribute(pc, 19, 40), 0x1F);
    }
  }
}

TEST_F(LineEditingTest, DeleteKeysEmptyTheOnlyEntryAndTheLastOnTheTopRow) {
  list = MakeList({"only"});
  Press({kCtrlDKey, kEscKey});
  Edit();
  EXPECT_EQ(list.Entry(1), "");

  list = MakeList({"a", "b"});
  pos = {2, 3, 1};
  views.clear();
  Press({kCtrlYKey});
  Look();
  Press({kEscKey});
  Edit();
  EXPECT_EQ(list.Entry(2), "");
  // The emptied entry still counts until the call ends.
  EXPECT_EQ(views.at(0).total, 2);  // unchanged during this call

  // The next call no longer counts it; text typed into it makes it a line again, so that saving
  // keeps it.
  Look();
  Press({"x", "y", "z", kEscKey});
  Edit();
  EXPECT_EQ(views.at(1).total, 1);
  EXPECT_EQ(list.Entry(2), "xyz");
  EXPECT_EQ(list.count, 2);
}

TEST_F(LineEditingTest, EveryCallSwitchesInsertModeOnAgain) {
  list = MakeList({"a"});
  // Ins turns insert mode off for this call only. In the next call, Enter after End opens entry 2,
  // which only insert mode does.
  Press({kInsKey, kEscKey});
  Edit();
  EXPECT_FALSE(IsInsertOn(tk));
  Press({ExtendedKey(keys::kEnd), kEnterKey, kEscKey});
  Edit();
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(pos.entry, 2);
}

}  // namespace
}  // namespace tambrix
