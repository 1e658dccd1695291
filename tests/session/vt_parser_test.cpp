/*
 * Checks VtParser by feeding it byte strings and turning every handler callback into one string,
 * so each case's result is a plain list compared with the expected list. Parse builds a fresh
 * parser and Recorder on each call, so no state carries over between cases. ExpectEverySplit feeds
 * each case whole, a byte at a time, and cut in two at every position, so the items must not
 * depend on where reads end. The cases cover text, C0 and C1 controls in 8-bit and UTF-8 form,
 * ESC, CSI, OSC and DCS, broken UTF-8, cancelling, size bounds and Reset.
 */
#include "platform/session/vt_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tambrix {
namespace {

// What the parser found, one string an item: text runs joined, since where a run is cut depends
// on where reads end.
class Recorder final : public VtHandler {
 public:
  // Items in the order the parser reported them; a text item is extended in place rather than
  // added again.
  std::vector<std::string> items;

  void Text(std::string_view text) override {
    // Consecutive Text calls are merged into one item: "ab" fed a byte at a time gives Text("a")
    // then Text("b"), recorded as "text ab". A control in between starts a new item, so "ab\r"
    // stays "text ab", "control 0d".
    if (!items.empty() && items.back().starts_with("text ")) {
      items.back() += text;
    } else {
      items.push_back("text " + std::string(text));
    }
  }
  void Control(std::uint8_t code) override { items.push_back("control " + Hex(code)); }
  void Escape(const VtSequence& sequence) override { items.push_back("esc " + Header(sequence)); }
  void Csi(const VtSequence& sequence) override { items.push_back("csi " + Header(sequence)); }
  void Osc(const VtOsc& osc) override {
    std::string item = "osc " + std::to_string(osc.number);
    // A non-zero letter follows the number: the Linux palette's ESC ] P has no number, so it shows
    // as "osc -1P".
    if (osc.letter != 0) item += osc.letter;
    items.push_back(item + " [" + std::string(osc.text) + "]" + (osc.bell ? " bel" : ""));
  }
  void Dcs(const VtSequence& header, std::string_view text) override {
    items.push_back("dcs " + Header(header) + " [" + std::string(text) + "]");
  }
  void DroppedString(VtString kind) override {
    // The kind is written as its enum value, so the cases expect numbers such as "dropped 0" for
    // an OSC over its bound and "dropped 1" for a DCS over its bound.
    items.push_back("dropped " + std::to_string(static_cast<int>(kind)));
  }

 private:
  static std::string Hex(std::uint8_t code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Two lowercase hex digits, high nibble first: 0x0d gives "0d" and 0x84 gives "84".
    return {kDigits[code >> 4], kDigits[code & 15]};
  }
  // Marker, parameters (':' before a sub-parameter, '_' for one left out), intermediates, final.
  static std::string Header(const VtSequence& sequence) {
    std::string header;
    if (sequence.marker != 0) header += sequence.marker;
    for (int i = 0; i < sequence.count; ++i) {
      if (i > 0) header += sequence.parameters[i].sub ? ':' : ';';
      const int value = sequence.parameters[i].value;
      // A negative value marks a parameter that was left out: "38:2::1" is shown as "38:2:_:1".
      header += value < 0 ? "_" : std::to_string(value);
    }
    header.append(sequence.intermediates.data(), sequence.intermediate_count);
    header += sequence.final;
    return header;
  }
};

std::vector<std::string> Parse(const std::vector<std::string>& reads) {
  VtParser parser;
  Recorder recorder;
  // Each read is one Feed call, so a sequence cut across reads must be completed from the parser's
  // own state.
  for (const std::string& read : reads) parser.Feed(read, recorder);
  return recorder.items;
}

struct Case {
  std::string name;
  std::string bytes;
  std::vector<std::string> items;
};

// Every case is parsed whole, a byte at a time, and cut in two at every place: the items must be
// the same each time.
void ExpectEverySplit(const Case& test) {
  SCOPED_TRACE(test.name);
  EXPECT_EQ(Parse({test.bytes}), test.items);
  std::vector<std::string> bytes;
  // Each byte becomes its own one-character read.
  for (const char byte : test.bytes) bytes.emplace_back(1, byte);
  EXPECT_EQ(Parse(bytes), test.items) << "a byte at a time";
  // Cuts run from 1 to size-1, so neither half is ever empty; a 3-byte case is tried as 1+2 and
  // 2+1.
  for (std::size_t cut = 1; cut < test.bytes.size(); ++cut) {
    EXPECT_EQ(Parse({test.bytes.substr(0, cut), test.bytes.substr(cut)}), test.items) << "cut at " << cut;
  }
}

TEST(VtParser, FindsEveryKindOfItemWhereverReadsEnd) {
  const Case cases[] = {
      {"text and controls", "ab\r\ncd\a", {"text ab", "control 0d", "control 0a", "text cd", "control 07"}},
      {"UTF-8 text is text",
       "h\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80",
       {"text h\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"}},
      {"escape sequences",
       "\x1b"
       "7\x1b(0\x1b#8",
       {"esc 7", "esc (0", "esc #8"}},
      {"CSI with marker, sub-parameters and left-out ones",
       "\x1b[?1049h\x1b[38:2::1:2:3;;4m\x1b[ q",
       {"csi ?1049h", "csi 38:2:_:1:2:3;_;4m", "csi  q"}},
      {"a private marker only first", "\x1b[1?h x", {"text  x"}},
      {"C0 inside a sequence acts at once", "\x1b[1\r2H", {"control 0d", "csi 12H"}},
      {"OSC ended by BEL and by ST", "\x1b]0;title\a\x1b]2;t\x1b\\", {"osc 0 [title] bel", "osc 2 [t]"}},
      {"OSC without a number", "\x1b]L label\x1b\\", {"osc -1 [L label]"}},
      {"UTF-8 in an OSC, a byte like ST in it", "\x1b]2;\xC4\x9C\x1b\\", {"osc 2 [\xC4\x9C]"}},
      {"DCS with its header", "\x1bP$qm\x1b\\\x1bP1;2|x\x1b\\", {"dcs $q [m]", "dcs 1;2| [x]"}},
      {"strings dropped unread",
       "\x1b_Ga=1\x1b\\\x1b^pm\x1b\\\x1bXs\x1b\\\x1bkname\x1b\\",
       {"dropped 4", "dropped 3", "dropped 2", "dropped 5"}},
      {"the Linux console's palette",
       "\x1b]P0a1b2c3x\x1b]Ry",
       {"osc -1P [0a1b2c3]", "text x", "osc -1R []", "text y"}},
      {"a Linux palette entry broken off, the console drops the byte", "\x1b]P0azy", {"text y"}},
      {"DEL is nothing, anywhere",
       "a\x7f"
       "b\x1b[1\x7f"
       "A",
       {"text ab", "csi 1A"}},
      {"ESC before a character no sequence can hold", "\x1b\xC3\xA9", {"text \xC3\xA9"}},
  };
  for (const Case& test : cases) ExpectEverySplit(test);
}

TEST(VtParser, C1ControlsAreControlsInEitherFormNeverText) {
  const Case cases[] = {
      {"8-bit CSI",
       "\x9b"
       "1m",
       {"csi 1m"}},
      {"CSI as UTF-8",
       "\xC2\x9B"
       "1m",
       {"csi 1m"}},
      {"8-bit and UTF-8 IND, NEL, RI",
       "a\x84\xC2\x85\xC2\x8D",
       {"text a", "control 84", "control 85", "control 8d"}},
      {"OSC and ST as UTF-8",
       "\xC2\x9D"
       "2;t\xC2\x9C",
       {"osc 2 [t]"}},
      {"8-bit DCS, ST", "\x90$qr\x9c", {"dcs $q [r]"}},
      {"a C1 control ends the string it interrupts",
       "\x1b]2;t\xC2\x9B"
       "2J",
       {"csi 2J"}},
      {"as the end of a sequence", "\x1b[1\xC2\x84", {"control 84"}},
      {"a continuation byte after text is not C1", "\xC4\x9C", {"text \xC4\x9C"}},
  };
  for (const Case& test : cases) ExpectEverySplit(test);
}

TEST(VtParser, BrokenUtf8BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"a byte that starts nothing",
       "a\xFF"
       "b",
       {"text a" + r + "b"}},
      {"overlong", "\xC0\xAF", {"text " + r + r}},
      {"a surrogate", "\xED\xA0\xA0", {"text " + r + r + r}},
      {"past U+10FFFF", "\xF7\xBF\xBF\xBF", {"text " + r + r + r + r}},
      {"a stray byte of C1's range is C1", "\xED\xA0\x85", {"text " + r + r, "control 85"}},
      {"cut by a control", "\xE4\xB8\r", {"text " + r, "control 0d"}},
      {"cut by ASCII", "\xE4x", {"text " + r + "x"}},
      {"a written U+FFFD stays as it came", r, {"text " + r}},
  };
  for (const Case& test : cases) ExpectEverySplit(test);
}

TEST(VtParser, CancelAndEscapeEndSequencesAndStrings) {
  const Case cases[] = {
      {"CAN in a CSI",
       "\x1b[1;2\x18"
       "A",
       {"control 18", "text A"}},
      {"SUB in an escape",
       "\x1b(\x1a"
       "B",
       {"control 1a", "text B"}},
      {"CAN in an OSC", "\x1b]0;x\x18y", {"control 18", "text y"}},
      {"ESC in a CSI starts anew", "\x1b[1\x1b[2m", {"csi 2m"}},
      {"ESC in an OSC before something else than a backslash", "\x1b]0;x\x1b[A", {"csi A"}},
      {"ESC ESC in a string",
       "\x1b]0;x\x1b\x1b"
       "7",
       {"esc 7"}},
      {"CAN right after a string's ESC", "\x1bPqz\x1b\x18x", {"control 18", "text x"}},
      {"ST on its own is nothing", "\x1b\\x", {"esc \\", "text x"}},
  };
  for (const Case& test : cases) ExpectEverySplit(test);
}

TEST(VtParser, KeepsEverySequenceWithinItsBounds) {
  std::string many = "\x1b[";
  // N copies of "1;" followed by "1m" make N+1 parameters, one more than kMaxVtParameters, so the
  // whole CSI is dropped and only the following text is reported.
  for (int i = 0; i < kMaxVtParameters; ++i) many += "1;";
  EXPECT_EQ(Parse({many + "1m" + "x"}), std::vector<std::string>{"text x"});
  // Dropping the last ';' leaves exactly kMaxVtParameters parameters, which still produce one
  // item.
  many.pop_back();
  EXPECT_EQ(Parse({many + "m"}).size(), 1u);

  // A parameter too large is capped at 65535 rather than wrapped.
  EXPECT_EQ(Parse({"\x1b[99999999A"}), std::vector<std::string>{"csi 65535A"});
  // Three intermediates are too many for a CSI or an escape: the sequence gives no item, and the x
  // after it is still reported as text.
  EXPECT_EQ(Parse({"\x1b[1$$$p"
                   "x"}),
            std::vector<std::string>{"text x"});
  EXPECT_EQ(Parse({"\x1b$$$"
                   "Bx"}),
            std::vector<std::string>{"text x"});

  const std::string osc(kMaxOscBytes, 'o');
  // Both strings carry the same kMaxOscBytes bytes of text, but the first also has "2;" in front
  // and is dropped, so the bound counts the number and its separator too.
  EXPECT_EQ(Parse({"\x1b]2;" + osc + "\a"}), std::vector<std::string>{"dropped 0"});
  EXPECT_EQ(Parse({"\x1b]" + osc + "\x1b\\"}), std::vector<std::string>{"osc -1 [" + osc + "]"});
  const std::string dcs(kMaxDcsBytes + 1, 'd');
  // One byte past kMaxDcsBytes in the data is enough to drop the DCS.
  EXPECT_EQ(Parse({"\x1bP$q" + dcs + "\x1b\\"}), std::vector<std::string>{"dropped 1"});
}

TEST(VtParser, ResetForgetsWhatWasUnderWay) {
  VtParser parser;
  Recorder recorder;
  // The feed stops inside an OSC and after the first byte of a three-byte UTF-8 character, so both
  // the string and the decoder are unfinished.
  parser.Feed("\x1b]0;half a title \xE4", recorder);
  EXPECT_EQ(parser.state(), VtParser::State::kOscString);
  parser.Reset();
  parser.Feed("\xB8\xADok", recorder);
  // After Reset the unfinished title is never delivered, and the two continuation bytes have no
  // lead byte, so each becomes its own U+FFFD ahead of "ok".
  EXPECT_EQ(recorder.items, (std::vector<std::string>{"text \xEF\xBF\xBD\xEF\xBF\xBDok"}));
}

}  // namespace
}  // namespace tambrix
