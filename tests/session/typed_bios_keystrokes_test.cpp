#include "platform/session/typed_bios_keystrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tambrix {
namespace {

struct TypedBiosKeystrokesTest : ::testing::Test {
  std::string Typed(Keystroke key) {
    TypeBiosKeystroke(encoder, key);
    return std::exchange(queue, {});
  }
  ShellModes modes;
  KeyForms forms = ReadKeyForms("xterm-256color");
  std::string queue;
  ShellKeyEncoder encoder{modes, forms, queue};
};

TEST_F(TypedBiosKeystrokesTest, KeystrokesReachTheShellAsItsTerminalWouldSendThem) {
  const struct {
    Keystroke key;
    std::string bytes;
  } cases[] = {
      {{0, 71}, "\x1b[H"},     // Home, the hand-back's first key
      {{0xE0, 79}, "\x1b[F"},  // the grey End key
      {{'A', 0}, "A"},
      {{'|', 0}, "|"},
      {{'\r', 28}, "\r"},      // the Enter key, as "|" is handed back
      {{'\n', 28}, "\n"},      // Ctrl+J
      {{3, 0x2E}, "\x03"},     // Ctrl+C pressed under the pop-up, left unread
      {{8, 0x0E}, "\x7f"},     // the Backspace key
      {{0x7F, 0x0E}, "\x08"},  // Ctrl+Backspace
      // Characters of a text (no key made them) are the glyphs the editor showed, never controls.
      {{'\r', 0}, "\xe2\x99\xaa"},  // the note, not Enter
      {{'\n', 0}, "\xe2\x97\x99"},  // the inverse circle, not a line end
      {{27, 0}, "\xe2\x86\x90"},    // the left arrow, not Esc
      {{3, 0}, "\xe2\x99\xa5"},     // the heart, not Ctrl+C
      {{127, 0}, "\xe2\x8c\x82"},   // the house
      {{0xE0, 0}, "\xce\xb1"},      // alpha, which is also the grey keys' prefix
      {{0x82, 0}, "\xc3\xa9"},      // code page 437 e acute
      {{0xB3, 0}, "\xe2\x94\x82"},  // a box-drawing line
      {{0, 59}, "\x1bOP"},          // F1
      {{0, 134}, "\x1b[24~"},       // F12
      {{0, 45}, "\x1bx"},           // Alt+X
      {{0, 115}, "\x1b[1;5D"},      // Ctrl+Left
      {{0, 15}, "\x1b[Z"},          // Shift+Tab
      {{0, 148}, "\t"},             // Ctrl+Tab
      {{0, 127},
       "\x1b"
       "8"},            // Alt+8
      {{0, 0xFF}, ""},  // no such key
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Typed(c.key), c.bytes) << int{c.key.ch} << "/" << int{c.key.scan};
  }
}

// The hand-back's Home, as the shell's terminal sends it.
TEST_F(TypedBiosKeystrokesTest, HomeFollowsTheShellsCursorKeyModeAndTerm) {
  modes.cursor_keys_application = true;
  EXPECT_EQ(Typed({0, 71}), "\x1bOH");
  forms = ReadKeyForms("rxvt-unicode-256color");
  EXPECT_EQ(Typed({0, 71}), "\x1b[7~");
  EXPECT_EQ(Typed({0, 119}), "\x1b[7^");  // Ctrl+Home
}

}  // namespace
}  // namespace tambrix
