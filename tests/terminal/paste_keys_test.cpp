#include "platform/terminal/paste_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "key_event_print.h"

namespace tambrix {
namespace {

std::vector<Keystroke> Pasted(std::initializer_list<std::string_view> pieces) {
  PasteKeys paste;
  std::vector<Keystroke> keys;
  for (std::string_view piece : pieces) {
    for (Keystroke key : paste.Feed(piece)) keys.push_back(key);
  }
  return keys;
}

constexpr Keystroke kEnter{'\r', 0x1C};

TEST(PasteKeysTest, PastedTextBecomesKeystrokes) {
  EXPECT_EQ(Pasted({"ab"}), (std::vector<Keystroke>{{'a', 0}, {'b', 0}}));
  // Line ends of every kind are one Enter each; a CR LF cut between pieces too.
  EXPECT_EQ(Pasted({"a\r\nb\nc\r"}),
            (std::vector<Keystroke>{{'a', 0}, kEnter, {'b', 0}, kEnter, {'c', 0}, kEnter}));
  EXPECT_EQ(Pasted({"a\r", "\nb"}), (std::vector<Keystroke>{{'a', 0}, kEnter, {'b', 0}}));
  EXPECT_EQ(Pasted({"\n\n"}), (std::vector<Keystroke>{kEnter, kEnter}));
  EXPECT_EQ(Pasted({"\t"}), (std::vector<Keystroke>{{'\t', 0x0F}}));
  // UTF-8 cut anywhere; characters code page 437 has come in its codes.
  EXPECT_EQ(Pasted({"\xc3", "\xa9", "\xe2\x94", "\x82"}), (std::vector<Keystroke>{{0x82, 0}, {0xB3, 0}}));
  // What no key types is left out: other controls, characters without a form, broken UTF-8.
  EXPECT_EQ(Pasted({"\x1b\x07x\xe4\xb8\xad\xff\xc3(y"}),
            (std::vector<Keystroke>{{'x', 0}, {'(', 0}, {'y', 0}}));
}

}  // namespace
}  // namespace tambrix
