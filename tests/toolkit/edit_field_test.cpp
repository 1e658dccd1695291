/*
 * Tests EditField, a one-line text editor driven through a headless PC, and the small key and
 * string helpers around it. Each test queues keys on the HeadlessHost first and then calls
 * EditField, which reads them while it runs; `Then` callbacks run in the middle of an edit to
 * inspect the screen and push the key that ends it. EditField takes row, column, offset, two
 * attributes and the text by reference and writes results back into them. The tests then check the
 * text, offset, exit key, per-cell sources, screen cells and console cursor it leaves.
 */
#include "toolkit/edit_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_host.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// What one field run leaves: the edited text, the final offset, the key that ended it, and for
// each cell the index in the starting text it came from, or kTypedCharacter.
struct FieldRun {
  std::string text;
  int offset;
  std::string exit_key;
  std::vector<int> sources;
};

// Member order matters: Pc is built on host and Toolkit on pc, so each must be constructed before
// the next.
struct EditFieldTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};

  // Runs a field at (5, 10) on text padded to width, with the given keys scripted.
  FieldRun Run(std::string text, int width, int offset, bool insert,
               std::initializer_list<std::string> keys) {
    // EditField works on the whole string as the field, so the width comes from padding: "ab cd"
    // at width 7 becomes "ab cd  ", and a sources list has seven entries.
    text.resize(static_cast<std::size_t>(width), ' ');
    // Insert state is read from the shift flags, so each run sets it rather than inheriting
    // whatever the previous run left.
    pc.SetShiftFlags(insert ? shift::kInsert : 0);
    // One-byte keys are queued with a zero second byte; two-byte keys such as those from
    // ExtendedKey pass their second byte too.
    for (const std::string& k : keys) host.Key(static_cast<std::uint8_t>(k[0]), k.size() > 1 ? k[1] : 0);
    // Row and column go in by reference: a zero in either is replaced and stored back, as
    // ScreenCursorAndDefaults shows.
    int row = 5, col = 10, norm = 0x1F, edit = 0x70;
    std::string exit_key;
    std::vector<int> sources;
    // Offset is updated in place to the cursor position at exit, which can lie outside 0..width-1
    // when a move ends the field.
    EditField(tk, row, col, offset, norm, edit, text, sources, exit_key);
    // A key left in the script means the field ended before reaching it.
    EXPECT_TRUE(host.ScriptDone());
    return {text, offset, exit_key, sources};
  }
  // Builds expected text the same way Run pads its input, so comparisons include the trailing
  // blanks.
  static std::string Pad(std::string s, int width) {
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
  }
};

const std::string kEnter = Chr(keys::kEnter);
const std::string kEsc = Chr(keys::kEsc);

// Every edit keeps track of where each character came from; typed ones and the blanks taken in
// at the end came from nowhere.
TEST_F(EditFieldTest, SourcesFollowEveryEdit) {
  // Marks a cell with no source: a typed character or a blank appended to keep the width.
  constexpr int kNew = kTypedCharacter;
  const struct {
    const char* name;
    int offset;
    bool insert;
    std::initializer_list<std::string> keys;
    std::vector<int> want;
  } cases[] = {
      {"nothing changed", 0, true, {kEnter}, {0, 1, 2, 3, 4, 5, 6}},
      {"insert", 1, true, {"X", kEnter}, {0, kNew, 1, 2, 3, 4, 5}},
      {"overwrite", 1, false, {"X", kEnter}, {0, kNew, 2, 3, 4, 5, 6}},
      {"del", 1, false, {ExtendedKey(keys::kDel), kEnter}, {0, 2, 3, 4, 5, 6, kNew}},
      {"backspace, then insert", 2, true, {Chr(keys::kBackspace), "X", kEnter}, {0, kNew, 2, 3, 4, 5, 6}},
      {"a word deleted to the left",
       5,
       false,
       {Chr(keys::kCtrlBackspace), kEnter},
       {0, 1, 5, 6, kNew, kNew, kNew}},
      {"a word deleted to the right", 0, false, {Chr(keys::kCtrlT), kEnter}, {3, 4, 5, 6, kNew, kNew, kNew}},
      // The last cell typed ends the field.
      {"edits in two places",
       0,
       true,
       {ExtendedKey(keys::kRight), "X", ExtendedKey(keys::kEnd), "!"},
       {0, kNew, 1, 2, 3, 4, kNew}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Word deletes take the blank next to the word too: in "ab cd  " at offset 5, Ctrl+Backspace
    // removes indices 2 to 4 (" cd"), keeping 0, 1, 5, 6 and appending three unsourced blanks;
    // Ctrl+T at 0 removes "ab " instead.
    EXPECT_EQ(Run("ab cd", 7, c.offset, c.insert, c.keys).sources, c.want);
  }
}

TEST_F(EditFieldTest, TypingInOverwriteAndInsertMode) {
  struct Case {
    const char* name;
    int offset;
    bool insert;
    std::string text;
    std::initializer_list<std::string> keys;
    std::string want;
    int want_offset;
  };
  // Traced limits: inserting into ten non-blank cells would push one off, so the key is ignored;
  // Del on the last cell just blanks it; End stops one past the last non-blank ("AB D" gives 4),
  // or at 0 when all are blank.
  const Case cases[] = {
      {"overwrite", 3, false, "ABC", {"X", kEnter}, "ABCX", 4},
      {"insert", 1, true, "ABC", {"X", kEnter}, "AXBC", 2},
      {"overwrite replaces", 0, false, "ABC", {"x", "y", kEnter}, "xyC", 2},
      {"insert on a full field ignores", 2, true, "ABCDEFGHIJ", {"X", kEsc}, "ABCDEFGHIJ", 2},
      {"backspace", 2, false, "ABC", {Chr(keys::kBackspace), kEnter}, "AC", 1},
      {"del", 1, false, "ABC", {ExtendedKey(keys::kDel), kEnter}, "AC", 1},
      {"del on last cell", 9, false, "ABCDEFGHIJ", {ExtendedKey(keys::kDel), kEnter}, "ABCDEFGHI", 9},
      {"home then type", 2, false, "ABC", {ExtendedKey(keys::kHome), "z", kEnter}, "zBC", 1},
      {"end", 0, false, "AB D", {ExtendedKey(keys::kEnd), kEnter}, "AB D", 4},
      {"end on blanks", 3, false, "", {ExtendedKey(keys::kEnd), kEnter}, "", 0},
      {"ins toggles to insert", 0, false, "AB", {ExtendedKey(keys::kIns), "x", kEnter}, "xAB", 1},
      {"control codes 28-31 and high bytes ignored", 0, false, "A", {Chr(30), Chr(0x82), kEnter}, "A", 0},
      {"esc keeps edits", 0, false, "A", {"Q", kEsc}, "Q", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldRun r = Run(c.text, 10, c.offset, c.insert, c.keys);
    // Expected text is padded to the same width of 10 that Run used.
    EXPECT_EQ(r.text, Pad(c.want, 10));
    EXPECT_EQ(r.offset, c.want_offset);
  }
}

TEST_F(EditFieldTest, KeysThatEndTheField) {
  struct Case {
    std::string key;
    int offset;
    int want_offset;
  };
  // Moves past either edge end the field with the offset one outside it: Right at 9 gives 10, Left
  // at 0 gives -1. Backspace at 0 and Ctrl+T on the blank at 9 also end it, leaving text and
  // offset unchanged. Every other listed key ends the field wherever it is.
  const Case cases[] = {
      {ExtendedKey(keys::kRight), 9, 10},
      {ExtendedKey(keys::kLeft), 0, -1},
      {Chr(keys::kBackspace), 0, 0},
      {ExtendedKey(keys::kUp), 4, 4},
      {ExtendedKey(keys::kDown), 4, 4},
      {ExtendedKey(keys::kPgUp), 4, 4},
      {ExtendedKey(keys::kPgDn), 4, 4},
      {ExtendedKey(keys::kF1), 4, 4},
      {ExtendedKey(keys::kF10), 4, 4},
      {ExtendedKey(keys::kAltX), 4, 4},
      {Chr(keys::kTab), 4, 4},
      {Chr(keys::kCtrlEnter), 4, 4},
      {Chr(keys::kCtrlY), 4, 4},
      {Chr(keys::kCtrlD), 4, 4},
      {Chr(keys::kCtrlT), 9, 9},
      {kEsc, 4, 4},
  };
  for (const Case& c : cases) {
    // KeyCode labels the trace, since many of these keys are not printable.
    SCOPED_TRACE(KeyCode(c.key));
    const FieldRun r = Run("hello", 10, c.offset, false, {c.key});
    // The whole key string is reported, both bytes for extended keys.
    EXPECT_EQ(r.exit_key, c.key);
    EXPECT_EQ(r.text, Pad("hello", 10));
    EXPECT_EQ(r.offset, c.want_offset);
  }
}

TEST_F(EditFieldTest, TypingIntoTheLastCellReportsEnter) {
  // The offset ends at 10, the width, and Enter is reported though no Enter was pressed.
  const FieldRun r = Run("abcdefghi", 10, 9, false, {"j"});
  EXPECT_EQ(r.text, "abcdefghij");
  EXPECT_EQ(r.offset, 10);
  EXPECT_EQ(r.exit_key, kEnter);
}

TEST_F(EditFieldTest, WordMovesAndDeletes) {
  const std::string hello = "hello world";
  const std::string ctrl_left = ExtendedKey(keys::kCtrlLeft);
  const std::string ctrl_right = ExtendedKey(keys::kCtrlRight);
  struct Case {
    const char* name;
    int offset;
    std::initializer_list<std::string> keys;
    std::string want;
    int want_offset;
  };
  // Word moves stop on the blank between words: Ctrl+Right from 0 reaches 5, then 11.
  // Ctrl+Backspace mid-word at 8 removes indices 5 to 7 (" wo"), giving "hellorld" at offset 5.
  const Case cases[] = {
      {"ctrl+left", 8, {ctrl_left, kEnter}, hello, 5},
      {"ctrl+left twice", 8, {ctrl_left, ctrl_left, kEnter}, hello, 0},
      {"ctrl+right", 0, {ctrl_right, kEnter}, hello, 5},
      {"ctrl+right twice", 0, {ctrl_right, ctrl_right, kEnter}, hello, 11},
      {"ctrl+backspace", 11, {Chr(keys::kCtrlBackspace), kEnter}, "hello", 5},
      {"ctrl+backspace mid-word", 8, {Chr(keys::kCtrlBackspace), kEnter}, "hellorld", 5},
      {"ctrl+backspace at 0", 0, {Chr(keys::kCtrlBackspace), kEnter}, hello, 0},
      {"ctrl+t", 6, {Chr(keys::kCtrlT), kEnter}, "hello", 6},
      {"ctrl+t first word", 0, {Chr(keys::kCtrlT), kEnter}, "world", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FieldRun r = Run(hello, 20, c.offset, false, c.keys);
    EXPECT_EQ(r.text, Pad(c.want, 20));
    EXPECT_EQ(r.offset, c.want_offset);
  }
  // No blank to the right: the cursor leaves the field.
  const FieldRun full = Run("abcdefghij", 10, 2, false, {ctrl_right});
  EXPECT_EQ(full.exit_key, ctrl_right);
  EXPECT_EQ(full.offset, 11);
}

TEST_F(EditFieldTest, PastTheEndOfAFullFieldTheTextKeepsItsWidth) {
  const FieldRun r =
      Run("abcdefghij", 10, 0, false, {ExtendedKey(keys::kEnd), ExtendedKey(keys::kDel), Chr(keys::kCtrlT)});
  // Past the last cell of a full field, Del changes nothing, and Ctrl+T ends the field unchanged.
  EXPECT_EQ(r.text, "abcdefghij");
  EXPECT_EQ(r.exit_key, Chr(keys::kCtrlT));
  const FieldRun typed = Run("abcdefghij", 10, 0, false, {ExtendedKey(keys::kEnd), "x"});
  // A character typed there is not placed; it ends the field and comes back as the exit key.
  EXPECT_EQ(typed.text, "abcdefghij");
  EXPECT_EQ(typed.exit_key, "x");
}

TEST_F(EditFieldTest, ScreenCursorAndDefaults) {
  pc.console().Locate(2, 3);
  pc.console().SetCursorShape(6, 7);
  pc.SetShiftFlags(shift::kInsert);
  // The callback runs once Q has been handled, with the offset now 1, so the cursor is at column
  // 10 + 1; the field cell shows the edit attribute 0x70.
  host.Type("Q").Then([&](Pc& p) {
    // While editing in insert mode the cursor starts two lines higher, in the field.
    EXPECT_EQ(p.console().CursorStart(), 4);
    EXPECT_TRUE(p.console().CursorVisible());
    EXPECT_EQ(p.console().CursorColumn(), 11);
    EXPECT_EQ(CellAttribute(p, 5, 10), 0x70);
    // Without this Enter the field would go on waiting for keys.
    p.PressKey({keys::kEnter, 28});
  });
  int row = 5, col = 10, offset = 0, norm = 0x1F, edit = 0x70;
  std::string text(6, ' ');
  std::string exit_key;
  EditField(tk, row, col, offset, norm, edit, text, exit_key);
  // Columns are 1-based, so the six cells from column 10 start at index 9 of the row text.
  EXPECT_EQ(RowText(pc, 5).substr(9, 6), "Q     ");
  // On exit the field is redrawn in the normal attribute, and the console gets back its cursor
  // shape and position, with the cursor hidden.
  EXPECT_EQ(CellAttribute(pc, 5, 15), 0x1F);
  EXPECT_EQ(pc.console().CursorStart(), 6);
  EXPECT_FALSE(pc.console().CursorVisible());
  EXPECT_EQ(pc.console().CursorRow(), 2);
  EXPECT_EQ(pc.console().CursorColumn(), 3);
  EXPECT_EQ(pc.console().Attribute(), 0x1F);

  // Zero arguments take their defaults and are stored back.
  host.Type("\r");
  // Zero row and column take the cursor position, which the previous call put back at (2, 3). Zero
  // attributes become 7. All are stored back into the variables.
  row = 0, col = 0, norm = 0, edit = 0;
  EditField(tk, row, col, offset, norm, edit, text, exit_key);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(norm, 7);
  EXPECT_EQ(edit, 7);
}

TEST_F(EditFieldTest, InsertCursorStartsTwoLinesHigherUnlessThatLeavesTheCell) {
  struct Case {
    int normal_start;
    int want_insert_start;
  };
  // Insert start is two less than the normal start, unless that would go below 0; then the normal
  // start stays (1 gives 1). The normal shape is always put back afterwards.
  for (const Case c : {Case{6, 4}, Case{2, 0}, Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.normal_start);
    pc.console().SetCursorShape(c.normal_start, 7);
    pc.SetShiftFlags(shift::kInsert);
    int shown_start = -1;
    host.Then([&](Pc& p) {
      shown_start = p.console().CursorStart();
      p.PressKey({keys::kEnter, 28});
    });
    int row = 5, col = 10, offset = 0, norm = 0x1F, edit = 0x70;
    std::string text(6, ' ');
    std::string exit_key;
    EditField(tk, row, col, offset, norm, edit, text, exit_key);
    EXPECT_EQ(shown_start, c.want_insert_start);
    EXPECT_EQ(pc.console().CursorStart(), c.normal_start);
    EXPECT_EQ(pc.console().CursorEnd(), 7);
  }
}

TEST_F(EditFieldTest, RefusesAnEmptyTextOrAFieldPastColumn80) {
  const ScreenImage before = SaveScreen(tk);
  // Column 75 with seven characters would end at column 81. The second call has an empty text at
  // column 1. Neither draws anything or writes exit_key.
  int row = 5, col = 75, offset = 0, norm = 7, edit = 7;
  std::string text(7, 'x');
  std::string exit_key = "kept";
  EditField(tk, row, col, offset, norm, edit, text, exit_key);
  std::string empty;
  col = 1;
  EditField(tk, row, col, offset, norm, edit, empty, exit_key);
  EXPECT_EQ(exit_key, "kept");
  EXPECT_EQ(SaveScreen(tk), before);
}

// The caller hears of every change of the text, and only of changes: moves and keys that change
// nothing pass in silence. What it draws meanwhile leaves the field in its edit attribute.
TEST_F(EditFieldTest, EditedIsToldOfEachChangeBeforeTheFieldShowsIt) {
  std::uint8_t shown_in = 0;
  // This callback runs after 'a' has been handled, so the cell shows what the field drew after its
  // change callback set 0x4E.
  host.Key('a').Then([&](Pc&) { shown_in = CellAttribute(pc, 5, 10); });
  for (const std::string& key :
       {Chr(keys::kBackspace), ExtendedKey(keys::kLeft), std::string("\x8e"), std::string("b"),
        ExtendedKey(keys::kHome), ExtendedKey(keys::kDel), kEnter}) {
    host.Key(static_cast<std::uint8_t>(key[0]), key.size() > 1 ? key[1] : 0);
  }
  pc.SetShiftFlags(shift::kInsert);
  std::vector<std::string> told;
  int row = 5, col = 10, offset = 2, norm = 0x1F, edit = 0x70;
  std::string text = "xy    ";
  std::string exit_key;
  EditField(tk, row, col, offset, norm, edit, text, exit_key, [&](const std::string& now) {
    told.push_back(now);
    SetTextAttribute(tk, 0x4E);
  });
  // Traced from offset 2 in insert mode: 'a' gives "xya   "; Backspace removes it; Left and the
  // high byte change nothing; 'b' at 1 gives "xby   "; Home then Del gives "by    ".
  EXPECT_EQ(told, (std::vector<std::string>{"xya   ", "xy    ", "xby   ", "by    "}));
  EXPECT_EQ(exit_key, kEnter);
  EXPECT_EQ(shown_in, 0x70) << "the field shows in its edit attribute whatever the caller set";
}

TEST(KeyHelpersTest, StringsAndPredicates) {
  EXPECT_TRUE(IsPrintable(" "));
  EXPECT_TRUE(IsPrintable("~"));
  for (const std::string& s : {Chr(127), Chr(31), ExtendedKey(72), Chr(0x82)}) EXPECT_FALSE(IsPrintable(s));
  EXPECT_TRUE(IsLetter("q"));
  EXPECT_TRUE(IsLetter("Q"));
  EXPECT_TRUE(IsLetter("AB"));
  EXPECT_FALSE(IsLetter("ZA"));
  for (const std::string& s : {Chr(0x84), std::string("1"), std::string()}) EXPECT_FALSE(IsLetter(s));
  // DeleteCharAt counts from 1 (2 removes 'B') and ignores positions past the end. InsertTextAt
  // counts from 0 (2 inserts before 'C', 4 appends).
  EXPECT_EQ(DeleteCharAt("ABCD", 2), "ACD");
  EXPECT_EQ(DeleteCharAt("ABCD", 4), "ABC");
  EXPECT_EQ(DeleteCharAt("ABCD", 9), "ABCD");
  EXPECT_EQ(InsertTextAt("ABCD", "x", 0), "xABCD");
  EXPECT_EQ(InsertTextAt("ABCD", "x", 2), "ABxCD");
  EXPECT_EQ(InsertTextAt("ABCD", "x", 4), "ABCDx");
  EXPECT_EQ(UpperCase("az\x84\x94\x81\x82\xA4\x86\x87\x91{"), "AZ\x8E\x99\x9A\x90\xA5\x8F\x80\x91{");
}

TEST(KeyHelpersTest, InsertStateAndCursorLinesLiveInTheBiosDataArea) {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  pc.SetShiftFlags(shift::kCtrl | shift::kNumLock);
  // Only the insert bit is added; the Ctrl and NumLock bits already set stay.
  SetInsertOn(tk);
  EXPECT_TRUE(IsInsertOn(tk));
  EXPECT_EQ(pc.ShiftFlags(), shift::kCtrl | shift::kNumLock | shift::kInsert);
  pc.Poke(0x40, 0x61, 0x26);  // flag bits above the start line are ignored
  pc.Poke(0x40, 0x60, 7);
  EXPECT_EQ(CursorStartLine(tk), 6);
  EXPECT_EQ(CursorEndLine(tk), 7);
  host.Extended(keys::kF1).Type("x");
  // Extended keys come back from WaitKey in their two-byte ExtendedKey form.
  EXPECT_EQ(WaitKey(tk), ExtendedKey(59));
  pc.PushKey({'w', 0});  // a key already waiting comes before anything the host brings
  EXPECT_EQ(WaitKey(tk), "w");
  EXPECT_EQ(WaitKey(tk), "x");
}

}  // namespace
}  // namespace tambrix
