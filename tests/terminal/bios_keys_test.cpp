/*
 * Tests that the bytes a terminal sends become the BIOS keystrokes, a character code and a scan
 * code, that the emulated PC's programs read. Each case runs bytes through a KeyDecoder, drains
 * its escape time-out, and passes each event to BiosKeystroke. Only events that yield a keystroke
 * are kept. The last test also pushes the keystrokes into a Pc to check the Ins key's effect on
 * the shift flags.
 */
#include "platform/terminal/bios_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/pc.h"
#include "platform/terminal/key_decoder.h"
#include "terminal/key_event_print.h"

namespace tambrix {
namespace {

using namespace std::literals;

// The keystrokes a terminal's bytes come to, as the BIOS would store them.
std::vector<Keystroke> Keystrokes(std::string_view bytes, std::uint8_t erase = 0x7F) {
  // The erase byte decides which of 0x7F and 0x08 is plain Backspace and which is Ctrl+Backspace,
  // as the test further down checks.
  KeyDecoder decoder(erase);
  // Everything is fed at time 0 and then expired at 1000, past the time-out, so held bytes such as
  // a lone ESC still come out as events.
  std::vector<KeyEvent> events = decoder.Feed(bytes, 0);
  for (KeyEvent& e : decoder.Expire(1000)) events.push_back(std::move(e));
  std::vector<Keystroke> keys;
  for (const KeyEvent& e : events) {
    // Events with no BIOS equivalent give an empty result and are dropped. These include releases,
    // modifier keys alone, pastes and terminal reports.
    if (const auto key = BiosKeystroke(e)) keys.push_back(*key);
  }
  return keys;
}

struct TableKey {
  const char* name;
  Keystroke bios;
  // Every form listed here must give exactly this one keystroke and nothing else.
  std::vector<std::string_view> forms;  // legacy, rxvt, modifyOtherKeys and kitty forms
};

// Every key the programs react to, in the forms terminals send it.
TEST(BiosKeys, EveryKeyOfTheKeyTableFromEveryFormOfIt) {
  // A non-zero first value is the character the BIOS stores with the scan code. A zero marks an
  // extended key known by its scan code alone, e.g. F1 is {0, 59}.
  const TableKey table[] = {
      {"Ctrl+D", {4, 32}, {"\x04", "\x1b[100;5u", "\x1b[27;5;100~"}},
      {"Backspace", {8, 14}, {"\x7f", "\x1b[127u"}},
      {"Tab", {9, 15}, {"\t", "\x1b[9u"}},
      {"Ctrl+Enter", {10, 28}, {"\x1b[13;5u", "\x1b[27;5;13~"}},
      {"Ctrl+J", {10, 36}, {"\n", "\x1b[106;5u"}},
      {"Enter", {13, 28}, {"\r", "\x1b[13u"}},
      {"Ctrl+T", {20, 20}, {"\x14", "\x1b[116;5u"}},
      {"Ctrl+Y", {25, 21}, {"\x19", "\x1b[121;5u", "\x1b[1091::121;5u"}},
      {"Esc", {27, 1}, {"\x1b", "\x1b[27u"}},
      {"Ctrl+Backspace", {127, 14}, {"\x08", "\x1b[127;5u", "\x1b[27;5;127~"}},
      {"Space", {32, 57}, {" ", "\x1b[32u"}},
      {"a", {'a', 30}, {"a", "\x1b[97u"}},
      {"A", {'A', 30}, {"A", "\x1b[97:65;2u", "\x1b[97;2;65u"}},
      {"!", {'!', 2}, {"!", "\x1b[49:33;2u"}},
      {"~", {'~', 41}, {"~", "\x1b[96:126;2u"}},
      {"F1", {0, 59}, {"\x1bOP", "\x1b[11~", "\x1b[P"}},
      {"F2", {0, 60}, {"\x1bOQ", "\x1b[12~", "\x1b[Q"}},
      {"F3", {0, 61}, {"\x1bOR", "\x1b[13~", "\x1b[R"}},
      {"F9", {0, 67}, {"\x1b[20~", "\x1b[20;1:1~"}},
      {"F10", {0, 68}, {"\x1b[21~"}},
      {"Alt+X", {0, 45}, {"\x1bx", "\x1bX", "\x1b[120;3u", "\x1b[1095::120;3u", "\x1b[27;3;120~"}},
      {"Alt+N", {0, 49}, {"\x1bn", "\x1b[110;3u", "\x1b[110;4u"}},
      {"Home", {0, 71}, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~", "\x1b[57423u"}},
      {"Up", {0, 72}, {"\x1b[A", "\x1bOA", "\x1b[1;2A", "\x1b[57419u"}},
      {"PgUp", {0, 73}, {"\x1b[5~", "\x1b[57421u"}},
      {"Left", {0, 75}, {"\x1b[D", "\x1bOD", "\x1b[57417u"}},
      {"Right", {0, 77}, {"\x1b[C", "\x1bOC", "\x1b[57418u"}},
      {"End", {0, 79}, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~", "\x1b[57424u"}},
      {"Down", {0, 80}, {"\x1b[B", "\x1bOB", "\x1b[57420u"}},
      {"PgDn", {0, 81}, {"\x1b[6~", "\x1b[57422u"}},
      {"Ins", {0, 82}, {"\x1b[2~", "\x1b[57425u"}},
      {"Del", {0, 83}, {"\x1b[3~", "\x1b[57426u"}},
      {"Ctrl+Left", {0, 115}, {"\x1b[1;5D", "\x1bOd", "\x1b[1;5:1D"}},
      {"Ctrl+Right", {0, 116}, {"\x1b[1;5C", "\x1bOc"}},
      {"Ctrl+End", {0, 117}, {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8^"}},
      {"Ctrl+PgDn", {0, 118}, {"\x1b[6;5~", "\x1b[6^"}},
      {"Ctrl+Home", {0, 119}, {"\x1b[1;5H", "\x1b[7^"}},
      {"Ctrl+PgUp", {0, 132}, {"\x1b[5;5~", "\x1b[5^", "\x1b[5;69~"}},
      {"F11", {0, 133}, {"\x1b[23~"}},
      {"F12", {0, 134}, {"\x1b[24~"}},
  };
  for (const TableKey& key : table) {
    for (std::string_view form : key.forms) {
      // The trace names both the key and the exact bytes, so a failure shows which of the forms
      // went wrong.
      SCOPED_TRACE(std::string(key.name) + " from " + testing::PrintToString(std::string(form)));
      // Comparing against a one-element vector also fails if a form yields extra keystrokes or
      // none.
      EXPECT_EQ(Keystrokes(form), std::vector{key.bios});
    }
  }
}

TEST(BiosKeys, BackspaceAndCtrlBackspaceFollowTheEraseCharacter) {
  // With DEL as the erase character, 0x7F gives Backspace {8, 14} and 0x08 gives Ctrl+Backspace
  // {127, 14}. With BS as the erase character the two bytes swap roles.
  EXPECT_EQ(Keystrokes("\x7f\x08", 0x7F), (std::vector<Keystroke>{{8, 14}, {127, 14}}));
  EXPECT_EQ(Keystrokes("\x7f\x08", 0x08), (std::vector<Keystroke>{{127, 14}, {8, 14}}));
}

// Modified keys get their own extended scan codes with character 0. For example, F1 is 59 alone,
// 84 with Shift, 94 with Ctrl and 104 with Alt.
TEST(BiosKeys, CombinationsAsTheBiosGivesThem) {
  const struct {
    std::string_view bytes;
    std::vector<Keystroke> keys;
  } cases[] = {
      {"\x1b[1;2P\x1b[1;5P\x1b[1;3P", {{0, 84}, {0, 94}, {0, 104}}},  // Shift, Ctrl, Alt + F1
      {"\x1b[24;2~\x1b[24;5~\x1b[24;3~", {{0, 136}, {0, 138}, {0, 140}}},
      {"\x1b[Z\x1b[9;5u\x1b[9;3u", {{0, 15}, {0, 148}, {0, 165}}},  // Shift, Ctrl, Alt + Tab
      {"\x1b[1;5A\x1b[1;3A\x1b[3;5~", {{0, 141}, {0, 152}, {0, 147}}},
      {"\x1b\r\x1b\x7f\x1b\x1b\x1b[27u", {{0, 28}, {0, 14}, {0, 1}, {27, 1}}},
      {"\x1b"
       "1\x1b"
       "0\x1b-\x1b=\x1b[",
       {{0, 120}, {0, 129}, {0, 130}, {0, 131}, {0, 26}}},
      {"\x1b[120;7u", {{0, 45}}},  // Ctrl+Alt+X: Alt comes first, as in the BIOS
      {"\x1b[50;5u\x1b[54;5u\x1b[45;5u", {{0, 3}, {30, 7}, {31, 12}}},  // Ctrl+2, Ctrl+6, Ctrl+-
      {"\x1b[91;5u\x1b[93;5u\x1b[92;5u", {{27, 26}, {29, 27}, {28, 43}}},
      {"\x1b[49;5u\x1b[59;5u", {}},           // Ctrl+1, Ctrl+; : nothing
      {"\x1b[1089::99;5u", {{3, 46}}},        // Ctrl+С on a Cyrillic layout is Ctrl+C
      {"\x1b[246::59u", {{0x94, 39}}},        // ö where the US layout has ;
      {"\xc3\xa9\xe2\x82\xac", {{0x82, 0}}},  // é has a code page 437 code, € none
      {"\x1b[57399u\x1b[57410u\x1b[57414u\x1b[57415u", {{'0', 82}, {'/', 224}, {13, 224}, {'=', 13}}},
      {"\x1b[57406;2u\x1b[57406;5u\x1b[57427u", {{0, 71}, {0, 119}, {0, 76}}},
      {"\x1b[97;1:3u\x1b[97;1:2u", {{'a', 30}}},         // the release gives nothing, the repeat a key
      {"\x1b[57441;2u\x1b[57442;5u\x1b[57358;65u", {}},  // modifier and lock keys alone
      {"\x1b[200~abc\x1b[201~\x1b[?31u\x1b[?62c", {}},   // pastes and reports are not keys
      {"\x1b\0"sv, {}},                                  // the hot key chord
  };
  // An empty expected list means the bytes must yield no keystroke at all, not merely an unknown
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(Keystrokes(c.bytes), c.keys);
  }
}

TEST(BiosKeys, TheInsKeyTogglesTheInsertStateAsItReachesTheKeyboardBuffer) {
  HeadlessHost host;
  Pc pc(host);
  // Both "\x1b[2~" and the kitty form "\x1b[57425u" decode to Ins, so three Ins keystrokes reach
  // PressKey. Each one flips the insert flag: on, off, on.
  for (const Keystroke key : Keystrokes("\x1b[2~\x1b[2~\x1b[57425u")) pc.PressKey(key);
  EXPECT_EQ(pc.ShiftFlags() & shift::kInsert, shift::kInsert);
  // The toggle does not swallow the key, so all three keystrokes stay queued for a program to
  // read.
  EXPECT_EQ(pc.KeysWaiting(), 3);
}

}  // namespace
}  // namespace tambrix
