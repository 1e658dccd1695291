// The same shell output, built from the fuzzer's bytes as a stream of every family of sequences,
// UTF-8 text and resizes, through the shadow screen and through libvterm 0.1.4 as an oracle: the
// cells, the cursor and the modes must agree, but where the oracle is known to be wrong
// (kOracleFaults). Two more checks need no oracle: a second shadow screen fed what the first
// passed to the terminal, as a terminal draws it, must show the same; and the terminal never
// gets a control that is not part of a sequence Tambrix wrote.
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/session/shadow_screen.h"
#include "platform/utf8.h"

namespace {

using namespace tambrix;

// Where libvterm 0.1.4 is not the terminal the shadow screen follows, and what this target does
// about it: streams are built so that it never sees what breaks it (skipped), its answer is made
// comparable first (normalised), or it is given the stream rewritten so that it ends where a
// terminal would (rewritten).
enum class OracleFault : std::uint8_t {
  kUtf8CutBetweenWrites,
  kTextArrayOverrun,
  kStringEscapeSplit,
  kStatusRequestFormat,
  kC1ControlWidth,
  kRepeatWithoutWidth,
  kTooManyParameters,
  kOnlyFirstMode,
  kResetLeavesModes,
  kCursorShapeOwn,
  kWidthsOfItsOwn,
  kNoDimNoConceal,
  kErasesWithThePen,
  kLoneMarkTakesACell,
  kApcIsText,
  kRestoreWithoutSave,
  kOneSavedCursor,
  kNoMode47,
  kAlternateClearedOnEntry,
  kInvalidMarginsTaken,
  kReverseVideoInCells,
  kAlignmentKeepsCursor,
  kLinesKeepColumn,
  kColonColourSpace,
  kSoftResetKeepsPen,
  kResizeFillsWithPen,
  kMarkDrawsAgain,
  kHalfWideKept,
  kResizeKeepsRowsBelowCursor,
  kUnderscoreNotGraphics,
  kMarginsStopOnlyInside,
  kResizeKeepsMargins,
  kAlternateResized,
  kCharactersOnlyInRegion,
  kWrapKeptWithoutMove,
  kCursorReportAbsolute,
  kInsertsOneColumnForWide,
  kWideAtEdge,
  kCharsetOfRunStart,
  kRepeatAcrossTheEdge,
  kSlantedLessEqual,
  kTextIgnoresSideMargins,
  kRestoreShowsCursor,
  kOriginRowsOnly,
  kWideAtLastColumn,
  kMarkAtEdgeWraps,
  kScrollOutsideSideMargins,
  kTabPastRightMargin,
  kRestoreKeepsCharsets,
  kSideMarginsKeptWhileOff,
};

struct OracleFaultRow {
  OracleFault fault;
  std::string_view what;
  std::string_view handling;
};

constexpr OracleFaultRow kOracleFaults[] = {
    {OracleFault::kUtf8CutBetweenWrites, "a UTF-8 character cut by the end of a write decodes as U+FFFD",
     "rewritten: libvterm gets each stretch in one write"},
    {OracleFault::kTextArrayOverrun, "text after broken UTF-8 overruns its array",
     "rewritten: every write ends with a NUL, which it passes over"},
    {OracleFault::kStringEscapeSplit, "an ST whose ESC came in an earlier write reads before its bytes",
     "rewritten: one write a stretch, and strings are whole"},
    {OracleFault::kStatusRequestFormat, "a DECRQSS for a setting it does not know crashes it",
     "skipped: only the four settings the shadow screen answers are asked"},
    {OracleFault::kC1ControlWidth, "a C1 control in UTF-8 is text of width -1",
     "skipped: C1 controls are sent in their 7-bit form"},
    {OracleFault::kRepeatWithoutWidth, "REP loops for ever after a glyph of no width",
     "skipped: REP follows a printable ASCII character"},
    {OracleFault::kTooManyParameters, "a 17th parameter is written past its array", "skipped: at most 16"},
    {OracleFault::kOnlyFirstMode, "SM, RM, DECSET, DECRST take their first parameter only",
     "skipped: one mode a sequence"},
    {OracleFault::kResetLeavesModes, "a full reset leaves the alternate screen and the mouse mode",
     "rewritten: after ESC c it is told to leave the alternate screen, erase, and end mouse reports"},
    {OracleFault::kCursorShapeOwn, "a reset gives a blinking block for the terminal's own shape",
     "normalised: shapes are not compared"},
    {OracleFault::kWidthsOfItsOwn, "widths from a table of Unicode 5.0 and its own",
     "skipped: text only from characters both measure alike"},
    {OracleFault::kNoDimNoConceal, "its screen cells keep neither dim nor conceal",
     "normalised: neither is compared"},
    {OracleFault::kErasesWithThePen, "erased cells take the whole pen, not only its background",
     "normalised: of a blank cell only the background is compared"},
    {OracleFault::kLoneMarkTakesACell,
     "a combining mark that does not come right after the character it joins (after a move, or "
     "with nothing before it) is written into the cell under the cursor, which stays where it is",
     "skipped: a mark comes right after the character it joins, in the same run of text; "
     "normalised: a cell that begins with a combining mark is not compared"},
    {OracleFault::kApcIsText, "APC, PM and SOS strings are not parsed: their text is printed",
     "rewritten: it is not given them"},
    {OracleFault::kRestoreWithoutSave,
     "DECRC and leaving 1049 without a saved cursor restore a zeroed one: the cursor hidden, the "
     "pen black on black; a soft reset keeps the saved cursor",
     "skipped: the cursor is restored only after a save since the last reset"},
    {OracleFault::kOneSavedCursor, "one saved cursor for both screens, where xterm keeps one each",
     "skipped: DECSC and DECRC on the main screen only"},
    {OracleFault::kNoMode47, "mode 47 (the alternate screen) is unknown", "skipped: 1049 only"},
    {OracleFault::kAlternateClearedOnEntry, "entering the alternate screen by 1047 clears it",
     "skipped: 1049 only, which clears it everywhere"},
    {OracleFault::kInvalidMarginsTaken,
     "DECSTBM and DECSLRM move the cursor home where the first margin is not above (left of) the "
     "second, and take a region of one line",
     "skipped: margins are written valid, the second perhaps past the edge"},
    {OracleFault::kReverseVideoInCells, "reverse video (DECSCNM) turns the reverse attribute of every cell",
     "normalised: turned back while the mode is set"},
    {OracleFault::kAlignmentKeepsCursor,
     "DECALN leaves the cursor and the margins as they were, and its E's take the pen",
     "rewritten: the margins are reset after it, which sends the cursor home; skipped: the pen is "
     "reset before it"},
    {OracleFault::kLinesKeepColumn,
     "IL and DL leave the cursor's column, where xterm returns it to the left margin",
     "skipped: the cursor's column is set again after them"},
    {OracleFault::kColonColourSpace, "in 38:2::r:g:b the left-out colour space is taken for red",
     "rewritten: it is given 38:2:r:g:b"},
    {OracleFault::kSoftResetKeepsPen,
     "a soft reset (DECSTR) keeps the pen, the margins, the character sets, a hidden cursor, "
     "insert mode, autowrap off and origin mode",
     "rewritten: the margins are reset before it (the cursor saved and restored round that), "
     "SGR 0, ASCII in every set, DECTCEM, IRM off and DECAWM follow it; skipped: none in origin "
     "mode or on the alternate screen"},
    {OracleFault::kResizeFillsWithPen, "the cells a resize adds take the pen's background",
     "skipped: the pen is reset before a resize"},
    {OracleFault::kMarkDrawsAgain,
     "a combining mark draws the character it joins again, with the pen, where it was even if it "
     "was erased since; one that comes after the cursor moved is dropped",
     "normalised: marks are not compared, nor is a cell where the oracle has some"},
    {OracleFault::kHalfWideKept,
     "writing over one half of a wide character leaves the other, as a narrow character or a lone "
     "second half, and a narrow character written over the first half keeps its width",
     "normalised: half a wide character is a blank, of any style"},
    {OracleFault::kResizeKeepsRowsBelowCursor,
     "a screen made shorter keeps its bottom rows, pushing rows above the cursor off the top, "
     "and the cursor with them, off the screen",
     "skipped: the cursor is on the bottom row for a resize"},
    {OracleFault::kUnderscoreNotGraphics,
     "DEC special graphics leave '_' as it is, where the set has a blank", "skipped: no '_' in the text"},
    {OracleFault::kMarginsStopOnlyInside,
     "CUU and CUD stop at a margin only with the cursor inside the region, where xterm stops them "
     "at a margin they have not passed; HPR and VPR stop at none",
     "skipped: no relative moves across margins that are set"},
    {OracleFault::kResizeKeepsMargins, "a resize keeps the margins, where xterm makes them the whole screen",
     "skipped: the margins are reset before a resize"},
    {OracleFault::kAlternateResized, "the alternate screen made shorter keeps other rows than the main one",
     "skipped: no resize on the alternate screen (its programs draw it again anyway)"},
    {OracleFault::kCharactersOnlyInRegion, "ICH and DCH do nothing on a line outside the margins",
     "skipped: neither while margins are set"},
    {OracleFault::kWrapKeptWithoutMove,
     "a pending wrap outlasts what leaves the cursor where it is (LF, IND or RI that scroll, HT "
     "at the right edge, ICH, DCH, autowrap turned off), where xterm ends it",
     "skipped: a backspace ends a wrap that may be pending before them"},
    {OracleFault::kCursorReportAbsolute,
     "the cursor position is reported from the top-left corner in origin mode",
     "skipped: no cursor report in origin mode"},
    {OracleFault::kInsertsOneColumnForWide, "insert mode makes room for one column for a wide character",
     "skipped: no wide character in insert mode"},
    {OracleFault::kWideAtEdge,
     "after a wide character in the last two columns the cursor stays on its first half",
     "skipped: a wide character is followed by a narrow one, which wraps in both, and none is "
     "written without autowrap"},
    {OracleFault::kCharsetOfRunStart,
     "a run of text is decoded as its first byte says: ASCII after a UTF-8 character is not drawn "
     "through DEC special graphics",
     "rewritten: a NUL, which does nothing, follows every character beyond ASCII"},
    {OracleFault::kRepeatAcrossTheEdge, "REP wraps once too often when it reaches the right edge",
     "rewritten: it is given the characters REP repeats"},
    {OracleFault::kSlantedLessEqual, "DEC special graphics y and z are the slanted U+2A7D and U+2A7E",
     "normalised: read as U+2264 and U+2265, as xterm draws them"},
    {OracleFault::kTextIgnoresSideMargins, "text wraps at the screen's edge, not at the right margin",
     "skipped: no text while left and right margins are set"},
    {OracleFault::kRestoreShowsCursor,
     "DECRC and leaving 1049 restore the cursor's visibility, which DECSC does not keep",
     "rewritten: the cursor is hidden again after them where it was hidden"},
    {OracleFault::kOriginRowsOnly,
     "origin mode counts rows from the top margin but columns not from the left one",
     "skipped: origin mode and left and right margins not together"},
    {OracleFault::kWideAtLastColumn,
     "a wide character with one column left is written there, cut, where xterm wraps first",
     "rewritten: the line is ended before it there"},
    {OracleFault::kMarkAtEdgeWraps, "a combining mark after a character in the last column wraps the line",
     "rewritten: it is not given a mark there (marks are not compared)"},
    {OracleFault::kScrollOutsideSideMargins,
     "LF, IND, NEL and RI scroll the region with the cursor left or right of the side margins",
     "skipped: none of them while left and right margins are set"},
    {OracleFault::kTabPastRightMargin, "tabs go on to the right edge past the right margin",
     "skipped: no tabs while left and right margins are set"},
    {OracleFault::kRestoreKeepsCharsets, "DECRC and leaving 1049 leave the character sets as they are",
     "rewritten: the sets DECSC saved are designated again after them"},
    {OracleFault::kSideMarginsKeptWhileOff,
     "DECLRMM turned off and on again brings the old left and right margins back, where xterm "
     "resets them",
     "skipped: DECLRMM is not turned off while side margins are set"},
};

// A difference that is none of the known ones is a fault of the shadow screen's, or a new one of
// libvterm's for the table: those already known are listed with it.
void Check(bool condition) {
  if (condition) return;
  std::fprintf(stderr, "Known faults of the oracle, not compared:\n");
  for (const OracleFaultRow& row : kOracleFaults) {
    std::fprintf(stderr, "  %.*s: %.*s\n", static_cast<int>(row.what.size()), row.what.data(),
                 static_cast<int>(row.handling.size()), row.handling.data());
  }
  std::abort();
}

// Characters both measure alike: one column, two, or a combining mark.
constexpr char32_t kNarrow[] = {U'\u00E9', U'\u03A9', U'\u0416', U'\u2500', U'\u2592', U'\u00A3', U'\u20AC'};
constexpr char32_t kWide[] = {U'\u4E2D', U'\uD55C', U'\uFF21', U'\u3042'};
constexpr char32_t kMarks[] = {U'\u0301', U'\u0308', U'\u0323'};

// Mark the place of a wide character and of a combining mark in the oracle's stream.
constexpr char kWideFollows = '\x01';
constexpr char kMarkFollows = '\x02';
constexpr char kSentinels[] = {kWideFollows, kMarkFollows, 0};

struct Size {
  int rows;
  int columns;
};
constexpr Size kSizes[] = {{25, 80}, {10, 30}, {60, 200}, {5, 12}};

struct Stretch {
  std::string bytes;
  std::string for_oracle;  // the same, rewritten where the oracle needs it
  const Size* resize = nullptr;
};

// Reads the fuzzer's bytes one at a time, and zeros past their end.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  bool empty() const { return at_ >= bytes_.size(); }
  int Next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }
  int Below(int limit) { return Next() % limit; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::string Number(int value) { return std::to_string(value); }

// Builds the stream from the fuzzer's bytes, one token of a family of output at a time, and
// keeps what it needs to know to stay clear of the oracle's faults.
class Generator {
 public:
  Generator(std::string_view bytes, Size size) : in_(bytes), size_(size) {}

  std::vector<Stretch> Stretches() {
    while (!in_.empty()) AddToken();
    return std::move(stretches_);
  }

 private:
  // `for_oracle` where libvterm needs the token rewritten; kNotForOracle where it must not see it.
  void Add(const std::string& token, const std::string& for_oracle) {
    stretches_.back().bytes += token;
    if (for_oracle != kNotForOracle) stretches_.back().for_oracle += for_oracle;
  }
  void Add(const std::string& token) { Add(token, token); }
  void Csi(const std::string& body) { Add("\x1b[" + body); }

  // Where a wrap may be pending, a backspace ends it before a sequence that leaves the cursor
  // where it is (kWrapKeptWithoutMove).
  void EndWrap() {
    if (wrap_) Add("\b");
    wrap_ = false;
  }
  void AddToken();
  void AddMode();
  void AddEscape();

  static inline const std::string kNotForOracle = "\x01";
  Bytes in_;
  Size size_;
  std::vector<Stretch> stretches_ = std::vector<Stretch>(1);
  bool after_ascii_ = false;  // REP only then (kRepeatWithoutWidth)
  char last_ascii_ = ' ';
  bool saved_ = false;       // a cursor saved since the last reset (kRestoreWithoutSave)
  bool alternate_ = false;   // DECSC and DECRC only on the main screen (kOneSavedCursor)
  bool left_right_ = false;  // DECSLRM only with DECLRMM set, since CSI s is SCOSC without
  bool margins_ = false;     // top and bottom margins set
  bool wrap_ = false;        // text may have left a wrap pending
  bool origin_ = false;      // origin mode set
  bool insert_ = false;      // insert mode set
  bool autowrap_ = true;
  bool side_margins_ = false;  // left and right margins set
  bool visible_ = true;        // the cursor
  // G0, G1 and the one shifted in, and as DECSC saved them (kRestoreKeepsCharsets).
  struct Sets {
    char g0 = 'B';
    char g1 = 'B';
    char shift = '\x0f';
    std::string Bytes() const { return std::string("\x1b(") + g0 + "\x1b)" + g1 + shift; }
  };
  Sets sets_;
  Sets saved_sets_;
};

void Generator::AddEscape() {
  static constexpr const char* kEscapes[] = {"7", "8",  "=",  ">",  "D",  "E",  "H",
                                             "M", "#8", "(0", "(B", ")0", ")B", "c"};
  const std::string escape = kEscapes[in_.Below(std::size(kEscapes))];
  if ((escape == "7" || escape == "8") && alternate_) return;
  if ((escape == "D" || escape == "M" || escape == "E") && side_margins_)
    return;  // kScrollOutsideSideMargins
  if (escape == "D" || escape == "M") EndWrap();
  if (escape == "E") wrap_ = false;
  if (escape == "8" && !saved_) return;
  if (escape == "7") {
    saved_ = true;
    saved_sets_ = sets_;
  }
  if (escape[0] == '(') sets_.g0 = escape[1];
  if (escape[0] == ')') sets_.g1 = escape[1];
  if (escape == "#8") {
    margins_ = side_margins_ = false;
    // Its E's take the pen in libvterm, none in xterm: the pen is reset before it.
    Add("\x1b[m\x1b#8", std::string("\x1b[m\x1b#8\x1b[r") + (left_right_ ? "\x1b[s" : ""));
    return;
  }
  if (escape == "c") {
    sets_ = saved_sets_ = Sets{};
    saved_ = alternate_ = left_right_ = margins_ = origin_ = insert_ = side_margins_ = false;
    autowrap_ = visible_ = true;
    // libvterm leaves the alternate screen and the mouse as they were (kResetLeavesModes).
    Add("\x1b"
        "c",
        "\x1b"
        "c\x1b[?1047l\x1b[2J\x1b[H\x1b[?1000l");
    return;
  }
  if (escape == "8") {
    // kRestoreShowsCursor, kRestoreKeepsCharsets.
    sets_ = saved_sets_;
    Add("\x1b"
        "8",
        "\x1b"
        "8" +
            sets_.Bytes() + (visible_ ? "" : "\x1b[?25l"));
    return;
  }
  Add("\x1b" + escape);
}

void Generator::AddMode() {
  static constexpr int kDecModes[] = {1, 5, 6, 7, 12, 25, 69, 1000, 1002, 1003, 1006, 1049, 2004};
  const bool dec = in_.Below(5) != 0;
  const int mode = dec ? kDecModes[in_.Below(std::size(kDecModes))] : (in_.Below(2) == 0 ? 4 : 20);
  const bool on = in_.Below(2) == 0;
  if (dec && mode == 1049) {
    // The alternate screen is entered from the main one only, and left from it only, so that
    // the one saved cursor both keep is the same (kRestoreWithoutSave).
    if (on == alternate_) return;
    alternate_ = on;
    saved_ = true;
    if (on) saved_sets_ = sets_;
    if (!on) sets_ = saved_sets_;
  }
  if (dec && mode == 69) {
    // Not off while side margins are set: they would come back with it (kSideMarginsKeptWhileOff).
    if (!on && side_margins_) return;
    left_right_ = on;
  }
  if (dec && mode == 6) {
    if (on && side_margins_) return;  // kOriginRowsOnly
    origin_ = on;
  }
  if (dec && mode == 25) visible_ = on;
  if (!dec && mode == 4) insert_ = on;
  if (dec && mode == 7) {
    if (!on) EndWrap();  // kWrapKeptWithoutMove
    autowrap_ = on;
  }
  const std::string sequence = "\x1b[" + std::string(dec ? "?" : "") + Number(mode) + (on ? "h" : "l");
  // Leaving 1049 restores the cursor's visibility in libvterm; it is given it again
  // (kRestoreShowsCursor).
  const bool restores = dec && mode == 1049 && !on;
  Add(sequence, restores ? sequence + sets_.Bytes() + (visible_ ? "" : "\x1b[?25l") : sequence);
}

void Generator::AddToken() {
  bool ascii = false;
  const int kind = in_.Below(20);
  // No text while left and right margins are set (kTextIgnoresSideMargins).
  if (side_margins_ && (kind <= 2 || kind == 15)) return;
  switch (kind) {
    case 0:
    case 1: {
      std::string text;
      const int length = in_.Below(40) + 1;
      // Not '_', which DEC special graphics draw as a blank (kUnderscoreNotGraphics).
      for (int i = 0; i < length; ++i) text += static_cast<char>(0x20 + in_.Below(0x5F));
      std::replace(text.begin(), text.end(), '_', '.');
      last_ascii_ = text.back();
      ascii = true;
      // A combining mark joins the character it comes right after, in the same run of text
      // (kLoneMarkTakesACell).
      std::string for_oracle = text;
      if (in_.Below(4) == 0) {
        std::string mark;
        AppendUtf8(mark, kMarks[in_.Below(std::size(kMarks))]);
        mark += '\0';  // kCharsetOfRunStart
        text += mark;
        for_oracle += kMarkFollows + mark;
        ascii = false;
      }
      Add(text, for_oracle);
      wrap_ = true;
      break;
    }
    case 2: {
      std::string text;
      const bool wide = in_.Below(2) == 0;
      if (wide && (insert_ || !autowrap_)) return;  // kInsertsOneColumnForWide, kWideAtEdge
      AppendUtf8(text, wide ? kWide[in_.Below(std::size(kWide))] : kNarrow[in_.Below(std::size(kNarrow))]);
      // The oracle is told where a wide character begins (kWideAtLastColumn).
      std::string for_oracle = (wide ? std::string(1, kWideFollows) : std::string()) + text;
      if (in_.Below(3) == 0) {
        std::string mark;
        AppendUtf8(mark, kMarks[in_.Below(std::size(kMarks))]);
        text += mark;
        for_oracle += kMarkFollows + mark;
      }
      // A character after a wide one: at the right edge it wraps in both (kWideAtEdge). NUL,
      // which does nothing, ends the run of text before the ASCII that may follow
      // (kCharsetOfRunStart).
      const std::string end = wide ? std::string("W\0", 2) : std::string(1, '\0');
      Add(text + end, for_oracle + end);
      wrap_ = true;
      break;
    }
    case 3: {
      static constexpr char kControls[] = {'\b', '\t', '\n', '\x0b', '\x0c', '\r', '\a', '\x0e', '\x0f'};
      const char control = kControls[in_.Below(std::size(kControls))];
      const bool line_feed = control == '\n' || control == '\x0b' || control == '\x0c';
      if ((line_feed || control == '\t') && side_margins_)
        return;  // kScrollOutsideSideMargins, kTabPastRightMargin
      if (line_feed || control == '\t') EndWrap();
      Add(std::string(1, control));
      if (control == '\b' || control == '\t' || control == '\r') wrap_ = false;
      if (control == '\x0e' || control == '\x0f') sets_.shift = control;
      break;
    }
    case 4: AddEscape(); break;
    case 5: {
      static constexpr char kMoves[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                        'd', 'e', 'f', '`', 'a', 'I', 'Z'};
      const char final = kMoves[in_.Below(std::size(kMoves))];
      const int first = in_.Below(32);
      // Up and down only without margins (kMarginsStopOnlyInside), tabs without side margins
      // (kTabPastRightMargin).
      if (margins_ && std::string_view("ABEFe").find(final) != std::string_view::npos) return;
      if (side_margins_ && (final == 'I' || final == 'Z' || final == 'a')) return;
      std::string body = first == 0 ? "" : Number(first);
      if (final == 'H' || final == 'f') body += ";" + Number(in_.Below(90));
      Csi(body + final);
      wrap_ = false;
      break;
    }
    case 6: {
      static constexpr char kEdits[] = {'@', 'P', 'X', 'L', 'M', 'S', 'T', 'J', 'K', 'b'};
      const char final = kEdits[in_.Below(std::size(kEdits))];
      const int count = (final == 'J' || final == 'K') ? in_.Below(3) : in_.Below(12);
      if (final == 'b' && !after_ascii_) return;
      if (margins_ && (final == '@' || final == 'P')) return;  // kCharactersOnlyInRegion
      if (final == '@' || final == 'P') EndWrap();
      if (final == 'b') {
        // The characters themselves for the oracle (kRepeatAcrossTheEdge).
        Add("\x1b[" + Number(count) + "b", std::string(std::max(count, 1), last_ascii_));
        wrap_ = true;
      } else {
        Csi(Number(count) + final);
      }
      // The column IL and DL leave differs (kLinesKeepColumn): the next token sets it.
      if (final == 'L' || final == 'M') Csi(Number(in_.Below(size_.columns) + 1) + "G");
      ascii = final == 'b';
      break;
    }
    case 7: {
      // Margins with the first above (left of) the second, which may lie past the edge
      // (kInvalidMarginsTaken).
      const bool columns = left_right_ && !origin_ && in_.Below(2) == 0;  // kOriginRowsOnly
      const int extent = columns ? size_.columns : size_.rows;
      const int first = in_.Below(extent - 1) + 1;
      const int second = first + 1 + in_.Below(extent + 3 - first);
      Csi(Number(first) + ";" + Number(second) + (columns ? "s" : "r"));
      if (!columns) margins_ = first > 1 || second < size_.rows;
      if (columns) side_margins_ = first > 1 || second < size_.columns;
      break;
    }
    case 8: {
      // Each with the form the oracle is given (kColonColourSpace).
      static constexpr std::pair<const char*, const char*> kPens[] = {{"0", "0"},
                                                                      {"1", "1"},
                                                                      {"2", "2"},
                                                                      {"3", "3"},
                                                                      {"4", "4"},
                                                                      {"4:3", "4:3"},
                                                                      {"5", "5"},
                                                                      {"7", "7"},
                                                                      {"8", "8"},
                                                                      {"9", "9"},
                                                                      {"21", "21"},
                                                                      {"22", "22"},
                                                                      {"23", "23"},
                                                                      {"24", "24"},
                                                                      {"27", "27"},
                                                                      {"29", "29"},
                                                                      {"31", "31"},
                                                                      {"42", "42"},
                                                                      {"39", "39"},
                                                                      {"49", "49"},
                                                                      {"95", "95"},
                                                                      {"104", "104"},
                                                                      {"38;5;208", "38;5;208"},
                                                                      {"48;5;17", "48;5;17"},
                                                                      {"38;2;1;2;3", "38;2;1;2;3"},
                                                                      {"48:2::9:8:7", "48:2:9:8:7"},
                                                                      {"38:5:99", "38:5:99"}};
      std::string pen;
      std::string oracle_pen;
      const int count = in_.Below(4) + 1;
      // At most 16 parameters in all (kTooManyParameters).
      for (int i = 0, parameters = 0; i < count; ++i) {
        const auto& [ours, oracle] = kPens[in_.Below(std::size(kPens))];
        parameters += static_cast<int>(std::count_if(ours, ours + std::strlen(ours),
                                                     [](char c) { return c == ';' || c == ':'; })) +
                      1;
        if (parameters > 16) break;
        pen += (i > 0 ? ";" : "") + std::string(ours);
        oracle_pen += (i > 0 ? ";" : "") + std::string(oracle);
      }
      Add("\x1b[" + pen + "m", "\x1b[" + oracle_pen + "m");
      break;
    }
    case 9:
    case 10: AddMode(); break;
    case 11: Csi(Number(in_.Below(4)) + "g"); break;
    case 12: {
      // Not where the rewrite's DECSC would take the place of a cursor saved for 1049.
      if (origin_ || alternate_) return;
      // kSoftResetKeepsPen: the margins (the side ones while DECLRMM is set, which CSI s resets
      // then) are reset round a saved cursor, and the rest follows.
      const std::string margins = left_right_ ? "\x1b[r\x1b[s" : "\x1b[r";
      Add("\x1b[!p",
          "\x1b"
          "7" +
              margins +
              "\x1b[?69l\x1b"
              "8\x1b[!p\x1b[m\x1b(B\x1b)B\x1b*B\x1b+B\x0f\x1b[?25h\x1b[4l\x1b[?7h");
      sets_ = Sets{};
      saved_ = left_right_ = margins_ = insert_ = side_margins_ = false;
      autowrap_ = visible_ = true;
      break;
    }
    case 13:
      Add("\x1b]" + Number(in_.Below(3)) + ";title " + Number(in_.Next()) + (in_.Below(2) ? "\a" : "\x1b\\"));
      break;
    case 14: {
      static constexpr const char* kQuestions[] = {"6n", "?6n", "5n"};
      const std::string question = kQuestions[in_.Below(std::size(kQuestions))];
      if (origin_ && question != "5n") return;  // kCursorReportAbsolute
      Csi(question);
      break;
    }
    case 15: {
      // A flood of lines, some longer than a row, some coloured.
      const int lines = in_.Below(64);
      const int width = in_.Below(120);
      const bool coloured = in_.Below(2) == 0;
      std::string flood;
      for (int line = 0; line < lines; ++line) {
        if (coloured) flood += "\x1b[3" + Number(line % 8) + "m";
        flood += "line " + Number(line) + std::string(width, '~') + "\r\n";
      }
      Add(flood);
      break;
    }
    case 16: Csi(Number(in_.Below(8)) + " q"); break;
    case 17:
      // kResizeFillsWithPen, kResizeKeepsMargins, kResizeKeepsRowsBelowCursor, kAlternateResized.
      if (alternate_) return;
      Csi("m");
      Csi("r");
      if (left_right_) Csi("s");
      margins_ = side_margins_ = false;
      Csi("?6l");
      origin_ = false;
      Csi("999H");
      stretches_.back().resize = &kSizes[in_.Below(std::size(kSizes))];
      size_ = *stretches_.back().resize;
      stretches_.emplace_back();
      break;
    case 18: {
      static constexpr const char* kStrings[] = {"\x1bP$qm\x1b\\", "\x1bP$qr\x1b\\", "\x1bP$q q\x1b\\",
                                                 "\x1b]52;c;eA==\a", "\x1b]8;;http://x\x1b\\"};
      if (in_.Below(4) == 0) {
        Add("\x1b_Gkitty\x1b\\", kNotForOracle);  // kApcIsText
      } else {
        Add(kStrings[in_.Below(std::size(kStrings))]);
      }
      break;
    }
    default: {
      // Scrolling by line feeds at the bottom and reverse index at the top, within the margins.
      if (side_margins_) return;  // kScrollOutsideSideMargins
      EndWrap();
      std::string moves(in_.Below(8), '\n');
      for (int i = in_.Below(4); i > 0; --i) moves += "\x1bM";
      Add(moves);
      break;
    }
  }
  after_ascii_ = ascii;
}

// libvterm's screen, as the oracle.
struct Oracle {
  explicit Oracle(Size size) : vt(vterm_new(size.rows, size.columns)) {
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(
        vt,
        [](const char* bytes, std::size_t length, void* user) {
          static_cast<Oracle*>(user)->output.append(bytes, length);
        },
        this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_set_callbacks(screen, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  ~Oracle() { vterm_free(vt); }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  // Writes each stretch at once (kUtf8CutBetweenWrites, kStringEscapeSplit), ended by a NUL
  // (kTextArrayOverrun); where a wide character follows with one column left, the line is
  // ended first, as xterm wraps it (kWideAtLastColumn); a combining mark there is not given
  // (kMarkAtEdgeWraps).
  void Write(std::string_view bytes) {
    for (std::size_t at = 0; at <= bytes.size();) {
      std::size_t end = bytes.find_first_of(kSentinels, at);
      if (end == std::string_view::npos) end = bytes.size();
      std::string part(bytes.substr(at, end - at));
      part += '\0';
      vterm_input_write(vt, part.data(), part.size());
      at = end + 1;
      if (end == bytes.size()) break;
      VTermPos cursor;
      vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
      int rows = 0;
      int columns = 0;
      vterm_get_size(vt, &rows, &columns);
      if (cursor.col != columns - 1) continue;
      if (bytes[end] == kWideFollows) {
        vterm_input_write(vt, "\r\n", 2);
      } else {
        at += 2;  // the mark's UTF-8
      }
    }
  }
  std::string TakeOutput() { return std::exchange(output, {}); }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    Oracle& self = *static_cast<Oracle*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self.cursor_visible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self.alternate = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) self.mouse = value->number;
    if (prop == VTERM_PROP_REVERSE) self.reverse = value->boolean != 0;
    return 1;
  }
  static int PushLine(int, const VTermScreenCell*, void* user) {
    ++static_cast<Oracle*>(user)->scrolled;
    return 1;
  }
  static constexpr VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = PushLine,
      .sb_popline = nullptr,
  };

  VTerm* vt;
  VTermScreen* screen;
  bool cursor_visible = true;
  bool alternate = false;
  int mouse = 0;
  bool reverse = false;
  std::uint64_t scrolled = 0;
  std::string output;
};

Colour ColourOf(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return Colour{};
  if (VTERM_COLOR_IS_INDEXED(&colour)) return Colour::Indexed(colour.indexed.idx);
  return Colour{Colour::kRgb, colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// A cell as both can be compared (kNoDimNoConceal, kErasesWithThePen, kMarkDrawsAgain): no marks,
// a blank keeps only its background, the second half of a wide character nothing.
Cell Comparable(Cell cell) {
  cell.style.flags &= static_cast<std::uint8_t>(~(CellStyle::kDim | CellStyle::kConceal));
  cell.chars[1] = cell.chars[2] = 0;  // kMarkDrawsAgain
  // The second half of a wide character is drawn by the first.
  if (cell.width == 0) {
    cell = Cell{};
    cell.chars = {};
    cell.width = 0;
    return cell;
  }
  if (cell.width != 0 && (cell.chars[0] == U' ' || cell.chars[0] == 0)) {
    const Colour background = cell.style.background;
    cell = Cell{};
    cell.style.background = background;
  }
  return cell;
}

Cell OracleCell(const Oracle& oracle, int row, int col) {
  VTermScreenCell shown;
  vterm_screen_get_cell(oracle.screen, VTermPos{row, col}, &shown);
  Cell cell;
  cell.chars = {};
  for (int i = 0; i < kMaxCellChars && shown.chars[i] != 0; ++i) cell.chars[i] = shown.chars[i];
  // Its DEC special graphics draw the slanted forms (kSlantedLessEqual).
  if (cell.chars[0] == U'\u2A7D') cell.chars[0] = U'\u2264';
  if (cell.chars[0] == U'\u2A7E') cell.chars[0] = U'\u2265';
  cell.width = static_cast<std::uint8_t>(shown.width);
  // The second half of a wide character holds (uint32_t)-1.
  if (shown.chars[0] == 0xFFFFFFFF) {
    cell.chars = {};
    cell.width = 0;
  }
  cell.style.foreground = ColourOf(shown.fg);
  cell.style.background = ColourOf(shown.bg);
  std::uint8_t flags = 0;
  if (shown.attrs.bold) flags |= CellStyle::kBold;
  if (shown.attrs.italic) flags |= CellStyle::kItalic;
  if (shown.attrs.blink) flags |= CellStyle::kBlink;
  if ((shown.attrs.reverse != 0) != oracle.reverse) flags |= CellStyle::kReverse;
  if (shown.attrs.strike) flags |= CellStyle::kStrike;
  cell.style.flags = flags;
  cell.style.underline = static_cast<std::uint8_t>(shown.attrs.underline);
  return cell;
}

void Compare(const ShadowScreen& screen, Oracle& oracle) {
  int rows = 0;
  int columns = 0;
  vterm_get_size(oracle.vt, &rows, &columns);
  Check(rows == screen.rows() && columns == screen.columns());
  const CellGrid& grid = screen.grid();
  std::vector<Cell> shown(static_cast<std::size_t>(columns));
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) shown[col] = OracleCell(oracle, row, col);
    // Half a wide character is a blank (kHalfWideKept); a narrow one written over the first half
    // keeps the width of the wide one there.
    const auto mark = [&shown](int col) {
      return std::find(std::begin(kMarks), std::end(kMarks), shown[col].chars[0]) != std::end(kMarks);
    };
    for (int col = 0; col < columns; ++col) {
      const bool wide = std::find(std::begin(kWide), std::end(kWide), shown[col].chars[0]) != std::end(kWide);
      if (!wide && !mark(col) && shown[col].width == 2) shown[col].width = 1;
    }
    std::vector<bool> half(static_cast<std::size_t>(columns));
    for (int col = 0; col < columns; ++col) {
      const bool wide = std::find(std::begin(kWide), std::end(kWide), shown[col].chars[0]) != std::end(kWide);
      half[col] = (wide && shown[col].width != 2) || LoneHalf(shown, col);
    }
    for (int col = 0; col < columns; ++col) {
      // A blank where half a wide character was keeps a style of its own in each; what a mark on
      // its own overwrote is gone (kLoneMarkTakesACell); a character a mark joined may have been
      // drawn again where it was erased (kMarkDrawsAgain).
      if (half[col]) {
        const Cell ours = grid.At(row, col);
        Check(ours.chars[0] == U' ' && ours.width == 1);
        continue;
      }
      if (mark(col) || shown[col].chars[1] != 0) {
        col += shown[col].width == 2 ? 1 : 0;
        continue;
      }
      const Cell ours = Comparable(grid.At(row, col));
      const Cell theirs = Comparable(shown[col]);
      if (!(ours == theirs)) {
        std::fprintf(stderr,
                     "Cell %d,%d differs; the row's cells (character, mark, width), the oracle's below:\n",
                     row, col);
        for (const Cell& cell : grid.Row(row)) {
          std::fprintf(stderr, " %X,%X,%d", static_cast<unsigned>(cell.chars[0]),
                       static_cast<unsigned>(cell.chars[1]), cell.width);
        }
        std::fprintf(stderr, "\n");
        for (int c = 0; c < columns; ++c) {
          const Cell cell = OracleCell(oracle, row, c);
          std::fprintf(stderr, " %X,%X,%d", static_cast<unsigned>(cell.chars[0]),
                       static_cast<unsigned>(cell.chars[1]), cell.width);
        }
        std::fprintf(stderr, "\n");
      }
      Check(ours == theirs);
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(oracle.vt), &cursor);
  Check(cursor.row == screen.cursor().row && cursor.col == screen.cursor().col);
  Check(oracle.cursor_visible == screen.CursorVisible());
  Check(oracle.alternate == screen.AlternateScreen());
  static constexpr int kOracleMouse[] = {VTERM_PROP_MOUSE_NONE, VTERM_PROP_MOUSE_CLICK,
                                         VTERM_PROP_MOUSE_CLICK, VTERM_PROP_MOUSE_DRAG,
                                         VTERM_PROP_MOUSE_MOVE};
  Check(oracle.mouse == kOracleMouse[static_cast<int>(screen.modes().mouse)]);
}

// What a terminal shows for the bytes the shadow screen passed must be what it shows itself.
void CompareWithTerminal(const ShadowScreen& screen, const ShadowScreen& terminal) {
  Check(screen.grid().cells == terminal.grid().cells);
  Check(screen.cursor() == terminal.cursor());
  Check(screen.CursorVisible() == terminal.CursorVisible());
  Check(screen.CursorStyle() == terminal.CursorStyle());
  Check(screen.AlternateScreen() == terminal.AlternateScreen());
  Check(screen.modes().mouse == terminal.modes().mouse);
  Check(screen.modes().cursor_keys_application == terminal.modes().cursor_keys_application);
  Check(screen.modes().keypad_application == terminal.modes().keypad_application);
  Check(screen.title() == terminal.title());
  Check(screen.scrollback().pushed() == terminal.scrollback().pushed());
}

// The terminal gets text and whole sequences only: every ESC begins a sequence of Tambrix's, and
// no C1 control or other C0 control than those passed as themselves appears.
void CheckPassed(std::string_view passed) {
  for (const char byte : passed) {
    const auto b = static_cast<unsigned char>(byte);
    Check(b >= 0x20 || b == 0x1B || (b >= 0x07 && b <= 0x0F));
    Check(b != 0x7F);
  }
}

// Feeds `stream` to the shadow screen in reads of varied length, and what it passes to the one
// standing in for the terminal.
void Feed(std::string_view stream, std::uint32_t& cut, ShadowScreen& screen, ShadowScreen& terminal) {
  for (std::size_t at = 0; at < stream.size();) {
    cut = cut * 1103515245u + 12345u;
    const std::size_t piece = std::min<std::size_t>(stream.size() - at, (cut >> 16) % 300 + 1);
    screen.Feed(stream.substr(at, piece));
    const std::string passed = screen.TakeForTerminal();
    CheckPassed(passed);
    terminal.Feed(passed);
    Check(screen.cursor().row >= 0 && screen.cursor().row < screen.rows());
    Check(screen.cursor().col >= 0 && screen.cursor().col < screen.columns());
    at += piece;
  }
}

}  // namespace

// The first byte chooses the size and the mode: with 0x40 the rest is any bytes at all, for the
// shadow screen and its terminal only; otherwise it is read as tokens of output for the oracle
// too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  Size size_now = kSizes[setup & 3];
  ShadowScreen screen(size_now.rows, size_now.columns);
  ShadowScreen terminal(size_now.rows, size_now.columns);
  std::uint32_t cut = setup;
  if ((setup & 0x40) != 0) {
    Feed(in, cut, screen, terminal);
    CompareWithTerminal(screen, terminal);
    return 0;
  }
  const std::vector<Stretch> stretches = Generator(in, size_now).Stretches();
  Oracle oracle(size_now);
  for (const Stretch& stretch : stretches) {
    Feed(stretch.bytes, cut, screen, terminal);
    oracle.Write(stretch.for_oracle);
    // The answers both give alike: device status and cursor position (status strings differ).
    std::string answers = screen.TakeOutput();
    const std::string oracle_answers = oracle.TakeOutput();
    if (stretch.bytes.find("\x1bP") == std::string::npos) {
      // libvterm's DECXCPR leaves out the page.
      for (std::size_t at = 0; (at = answers.find("\x1b[?", at)) != std::string::npos; ++at) {
        const std::size_t end = answers.find('R', at);
        if (end != std::string::npos && answers.compare(end - 2, 2, ";1") == 0) answers.erase(end - 2, 2);
      }
      Check(answers == oracle_answers);
    }
    Compare(screen, oracle);
    CompareWithTerminal(screen, terminal);
    if (stretch.resize != nullptr) {
      size_now = *stretch.resize;
      screen.Resize(size_now.rows, size_now.columns);
      terminal.Resize(size_now.rows, size_now.columns);
      vterm_set_size(oracle.vt, size_now.rows, size_now.columns);
      Compare(screen, oracle);
      CompareWithTerminal(screen, terminal);
    }
  }
  return 0;
}
