#include "platform/session/sequence_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/session/vterm_model.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

class Recorded : public LibvtermWrites {
 public:
  std::vector<std::string> writes;
  std::string answers;
  int own_cursor_shapes = 0;

 private:
  void ToLibvterm(std::string_view write) override { writes.emplace_back(write); }
  void ToShell(std::string_view answer) override { answers += answer; }
  void TerminalsOwnCursorShape() override { ++own_cursor_shapes; }
};

std::string Params(int count) {
  std::string params = "0";
  for (int i = 1; i < count; ++i) params += ";0";
  return params;
}

// What libvterm is given for the shell's output, piece by piece as read, and what the guard
// answers the shell itself, and how often it tells the screen the cursor's shape is the
// terminal's own. The writes are shown without the NUL that ends every one.
TEST(SequenceGuard, GivesLibvtermOnlyWhatItTakesSafely) {
  struct Case {
    LibvtermFault fault;
    std::vector<std::string> pieces;
    std::vector<std::string> writes;
    std::string answers = "";
    int own_cursor_shapes = 0;
    int last_glyph_width = 1;  // of the glyph libvterm drew last before the pieces
  };
  const Case cases[] = {
      {LibvtermFault::kUtf8CutBetweenWrites,
       {"a\xE2\x94",
        "\x80"
        "b"},
       {"a", "\xE2\x94\x80", "b"}},
      {LibvtermFault::kUtf8CutBetweenWrites, {"\xF0\x9F", "\x98", "\x80"}, {"\xF0\x9F\x98\x80"}},
      {LibvtermFault::kUtf8CutBetweenWrites, {"a\xE2", "x"}, {"a", kUtf8Replacement.data(), "x"}},
      {LibvtermFault::kTextArrayOverrun, {"x\xE5\r\xE5y"}, {"x\xE5\r\xE5y"}},
      {LibvtermFault::kStringEscapeSplit, {"\x1b]0;t\x1b", "\\x"}, {"\x1b]0;t", "\x1b\\x"}},
      {LibvtermFault::kStringEscapeSplit, {"\x1b]0;t\x1b\a\\x"}, {"\x1b]0;t", "\x1b\\x"}},
      {LibvtermFault::kStringEscapeSplit, {"\x1b]0;t\x1b", "\x1b[m"}, {"\x1b]0;t", "\x1b\x1b[m"}},
      {LibvtermFault::kStatusRequestFormat, {"\x1bP$qz\x1b\\"}, {"\x1b", "\x18"}, "\x1bP0$r\x1b\\"},
      {LibvtermFault::kStatusRequestFormat, {"\x1bP$", "qm\x1b", "\\"}, {"\x1b", "\x18", "\x1bP$qm\x1b\\"}},
      {LibvtermFault::kStatusRequestFormat, {"\x1bP+q544e\x1b\\"}, {"\x1b", "\x18"}},
      {LibvtermFault::kStatusRequestFormat, {"\x1bP$qm\x18x"}, {"\x1b", "\x18", "x"}},
      {LibvtermFault::kStatusRequestFormat, {"\x1bP$qm\x1b[H"}, {"\x1b", "\x18", "\x1b", "[H"}},
      {LibvtermFault::kC1ControlWidth,
       {"a\xC2\x9B"
        "b\xC2\x80"},
       {"a\xC2\xA0"
        "b\xC2\xA0"}},
      {LibvtermFault::kC1ControlWidth, {"\xC2\xA9"}, {"\xC2\xA9"}},  // not a control
      {LibvtermFault::kRepeatWithoutWidth, {"\x1b[3b"}, {"\x1b[3", "b"}},
      {LibvtermFault::kRepeatWithoutWidth, {"\x1b[3b"}, {"\x1b[3", "\x18"}, "", 0, 0},
      {LibvtermFault::kRepeatWithoutWidth, {"\x1b#8\x1b[2b"}, {"\x1b#8", "\x1b[2", "\x18"}},
      {LibvtermFault::kRepeatWithoutWidth, {"\x1b[?2b\x1b[2 b"}, {"\x1b[?2b\x1b[2 b"}, "", 0, 0},  // not REP
      {LibvtermFault::kTooManyParameters, {"\x1b[" + Params(16) + "m"}, {"\x1b[" + Params(16) + "m"}},
      {LibvtermFault::kTooManyParameters, {"\x1b[" + Params(17) + "mx"}, {"\x1b[" + Params(16), "\x18", "x"}},
      {LibvtermFault::kTooManyParameters,
       {"\x1b[" + Params(20), "\x1b[1m"},
       {"\x1b[" + Params(16), "\x18", "\x1b[1m"}},  // an escape ends the rest
      {LibvtermFault::kOnlyFirstMode,
       {"\x1b[?1006;1000h"},
       {"\x1b[?1006;1000", "\x18\x1b[?1006h\x1b[?1000h"}},
      {LibvtermFault::kOnlyFirstMode, {"\x1b[4;20l"}, {"\x1b[4;20", "\x18\x1b[4l\x1b[20l"}},
      {LibvtermFault::kOnlyFirstMode,
       {"\x1b[?;1000:2;", "25l"},
       {"\x1b[?;1000:2;", "25", "\x18\x1b[?1000l\x1b[?25l"}},  // none missing, no subparameter
      {LibvtermFault::kOnlyFirstMode, {"\x1b[?1000h"}, {"\x1b[?1000h"}},
      {LibvtermFault::kOnlyFirstMode, {"\x1b[>1;2h\x1b[1;2$h"}, {"\x1b[>1;2h\x1b[1;2$h"}},  // not modes
      {LibvtermFault::kResetLeavesModes,
       {"\x1b", "c"},
       {"\x1b", "c", "\x1b[?1047l\x1b[2J\x1b[?1000l\x1b[?1006l"},
       "",
       1},
      {LibvtermFault::kResetLeavesModes, {"\x1b(c"}, {"\x1b(c"}},  // not a reset
      {LibvtermFault::kCursorShapeOwn, {"\x1b[0 q"}, {"\x1b[0 q"}, "", 1},
      {LibvtermFault::kCursorShapeOwn, {"\x1b[", " q\x1b[2 q"}, {"\x1b[", " q", "\x1b[2 q"}, "", 1},
      {LibvtermFault::kCursorShapeOwn, {"\x1b[!p"}, {"\x1b[!p"}, "", 1},
      {LibvtermFault::kCursorShapeOwn,
       {"\x1b[0$q\x1b[0  q\x1b[?0 q\x1b[!!p"},
       {"\x1b[0$q\x1b[0  q\x1b[?0 q\x1b[!!p"}},  // none of them
  };
  std::vector<LibvtermFault> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pieces));
    Recorded out;
    SequenceGuard guard(out);
    guard.GlyphDrawn(c.last_glyph_width);
    for (const std::string& piece : c.pieces) guard.Parse(guard.WholeCharacters(piece));
    for (std::string& write : out.writes) {
      ASSERT_TRUE(!write.empty() && write.back() == '\0');
      write.pop_back();
    }
    EXPECT_EQ(out.writes, c.writes);
    EXPECT_EQ(out.answers, c.answers);
    EXPECT_EQ(out.own_cursor_shapes, c.own_cursor_shapes);
    covered.push_back(c.fault);
  }
  for (const LibvtermFaultRow& row : kLibvtermFaults) {
    if (row.fault == LibvtermFault::kWidthsOfItsOwn) continue;  // not the guard's: below
    EXPECT_NE(std::find(covered.begin(), covered.end(), row.fault), covered.end()) << row.what;
  }
}

// The characters drawn without asking libvterm take one cell in it, at both ends of every range
// held to be one column everywhere; emoji are not among them.
TEST(SequenceGuard, CharactersSurelyOneColumnAreOneColumnInLibvterm) {
  VTerm* vterm = vterm_new(5, 20);
  vterm_set_utf8(vterm, 1);
  VTermState* state = vterm_obtain_state(vterm);
  vterm_state_reset(state, 1);
  for (const char32_t ch : {U'\u00A0', U'\u02FF', U'\u0370', U'\u0482', U'\u2010', U'\u2027', U'\u2030',
                            U'\u205F', U'\u2070', U'\u20CF', U'\u2100', U'\u2319', U'\u2500', U'\u25FC'}) {
    ASSERT_TRUE(SurelyOneColumn(ch));
    std::string text = "\x1b[H";
    AppendUtf8(text, ch);
    vterm_input_write(vterm, text.data(), text.size());
    VTermPos cursor;
    vterm_state_get_cursorpos(state, &cursor);
    EXPECT_EQ(cursor.col, 1) << static_cast<int>(ch);
  }
  vterm_free(vterm);
  EXPECT_FALSE(SurelyOneColumn(U'\u231A'));  // a watch: wide in terminals of today
  EXPECT_FALSE(SurelyOneColumn(U'\U0001F600'));
  EXPECT_FALSE(SurelyOneColumn(U'\u0301'));
}

}  // namespace
}  // namespace tambrix
