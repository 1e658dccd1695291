#include "platform/session/sequence_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tambrix {
namespace {

class Ignored : public LibvtermWrites {
  void ToLibvterm(std::string_view) override {}
  void ToShell(std::string_view) override {}
  void TerminalsOwnCursorShape() override {}
};

// The guard follows libvterm's text state through everything it parses; each piece is parsed as
// one write would be.
bool PlainAfter(const std::vector<std::string>& pieces) {
  Ignored ignored;
  SequenceGuard guard(ignored);
  for (const std::string& piece : pieces) guard.Parse(piece);
  return guard.text().Plain();
}

TEST(TextState, PlainOnlyWhileTextWouldBeDrawnAsItself) {
  struct Case {
    std::vector<std::string> pieces;
    bool plain;
  };
  const Case cases[] = {
      {{"text\r\n\xC3\xA9"}, true},
      {{"\x1b(0"}, false},  // DEC line drawing in G0
      {{"\x1b(0\x1b(B"}, true},
      {{"\x1b)0"}, true},  // in G1, not shifted in
      {{"\x1b)0\x0e"}, false},
      {{"\x1b)0\x0e\x0f"}, true},
      {{"\x1b(A"}, false},  // UK: # is a pound sign
      {{"\x1b((0"}, true},  // two intermediates: libvterm ignores it
      {{"\x1bn"}, true},    // G2 is UTF-8
      {{"\x1b*0\x1bn"}, false},
      {{"\x1bN"}, false},  // a single shift waits for its character
      {{"\x1bNx"}, true},
      {{"\x1b[4h"}, false},
      {{"\x1b[4h\x1b[4l"}, true},
      {{"\x1b[3;20h"}, false},  // libvterm is given each mode
      {{"\x1b[3;20h\x1b[20;3l"}, true},
      {{"\x1b[1:4h"}, true},          // a subparameter is no mode
      {{"\x1b[2147483652h"}, false},  // libvterm keeps 31 bits of a parameter
      {{"\x1b[?4h"}, true},           // a DEC mode: not insert
      {{"\x1b[4$h"}, true},           // an intermediate: not SM
      {{"\x1bH"}, false},
      {{"\x1b[3g"}, false},
      {{"\x1b[4h\x1b(0\x1bH\x1b"
        "c"},
       true},              // a full reset
      {{"x\xE5"}, false},  // the decoder waits for the rest
      {{"x\xE5", "y"}, true},
      {{"\xE5\r"}, false},
      {{"\xE5\rx"}, false},  // x goes to another decoder
      {{"\xE5\r\xC3\xA9"}, true},
      {{"\x1b]0;x\xE5\a"}, true},  // inside a string: not text
      {{"\x1bP$q\xE5\x1b\\"}, true},
      // The ASCII decoder waits; the other, waiting too, takes all of \xCD[[ (three characters
      // from three bytes) only because the write has room for one more, its closing NUL.
      {{"P\xCD\r\xCD\r\xCD[["}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainAfter(c.pieces), c.plain) << ::testing::PrintToString(c.pieces);
  }
}

}  // namespace
}  // namespace tambrix
