#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_events.h"
#include "terminal/key_event_print.h"

namespace tambrix {
namespace {

using namespace std::literals;

// Everything the bytes give, with the escape time-out run out at the end.
std::vector<KeyEvent> DecodeAll(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<KeyEvent> events = decoder.Feed(bytes, 0);
  for (KeyEvent& e : decoder.Expire(1000)) events.push_back(std::move(e));
  return events;
}

std::vector<KeyEvent> DecodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  return DecodeAll(decoder, bytes);
}

constexpr std::uint8_t kCtrl = mod::kCtrl;
constexpr std::uint8_t kAlt = mod::kAlt;
constexpr std::uint8_t kShift = mod::kShift;

struct Case {
  std::string_view bytes;
  std::vector<KeyEvent> events;
};

TEST(KeyDecoder, DecodesLegacyBytesAndSequences) {
  const Case cases[] = {
      {"a", {CharPress('a')}},
      {"A~", {CharPress('A'), CharPress('~')}},
      {"\xc3\xa9\xe2\x82\xac", {CharPress(U'é'), CharPress(U'€')}},
      {"\r", {KeyPress(Key::kEnter)}},
      {"\t", {KeyPress(Key::kTab)}},
      {"\x7f", {KeyPress(Key::kBackspace)}},
      {"\x08", {KeyPress(Key::kBackspace, kCtrl)}},
      {"\n", {CharPress('j', kCtrl)}},
      {"\x04\x14\x19", {CharPress('d', kCtrl), CharPress('t', kCtrl), CharPress('y', kCtrl)}},
      {"\0"sv, {CharPress(' ', kCtrl)}},
      {"\x1c\x1d\x1e\x1f",
       {CharPress('\\', kCtrl), CharPress(']', kCtrl), CharPress('^', kCtrl), CharPress('_', kCtrl)}},
      {"\x1b", {KeyPress(Key::kEscape)}},
      // xterm and VT cursor and function keys, with and without modifiers.
      {"\x1b[A\x1bOB\x1b[C\x1bOD",
       {KeyPress(Key::kUp), KeyPress(Key::kDown), KeyPress(Key::kRight), KeyPress(Key::kLeft)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF",
       {KeyPress(Key::kHome), KeyPress(Key::kEnd), KeyPress(Key::kHome), KeyPress(Key::kEnd)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {KeyPress(Key::kHome), KeyPress(Key::kEnd), KeyPress(Key::kHome), KeyPress(Key::kEnd)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {KeyPress(Key::kInsert), KeyPress(Key::kDelete), KeyPress(Key::kPageUp), KeyPress(Key::kPageDown)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS",
       {KeyPress(Key::kF1), KeyPress(Key::kF2), KeyPress(Key::kF3), KeyPress(Key::kF4)}},
      {"\x1b[11~\x1b[15~\x1b[21~\x1b[24~",
       {KeyPress(Key::kF1), KeyPress(Key::kF5), KeyPress(Key::kF10), KeyPress(Key::kF12)}},
      {"\x1b[1;5D\x1b[1;2A", {KeyPress(Key::kLeft, kCtrl), KeyPress(Key::kUp, kShift)}},
      {"\x1b[5;5~\x1b[3;3~\x1b[1;6P",
       {KeyPress(Key::kPageUp, kCtrl), KeyPress(Key::kDelete, kAlt), KeyPress(Key::kF1, kCtrl | kShift)}},
      {"\x1b[Z", {KeyPress(Key::kTab, kShift)}},
      // rxvt.
      {"\x1bOd\x1b[a", {KeyPress(Key::kLeft, kCtrl), KeyPress(Key::kUp, kShift)}},
      {"\x1b[5^\x1b[2@", {KeyPress(Key::kPageUp, kCtrl), KeyPress(Key::kInsert, kCtrl | kShift)}},
      {"\x1b[3$", {KeyPress(Key::kDelete, kShift)}},
      {"\x1b[3$x", {TerminalEvent(EventKind::kReport, "\x1b[3$x")}},  // a well-formed sequence wins
      {"\x1b[3$\r", {KeyPress(Key::kDelete, kShift), KeyPress(Key::kEnter)}},
      // The application keypad.
      {"\x1bOp\x1bOy\x1bOM\x1bOk",
       {KeyPress(Key::kKp0), KeyPress(Key::kKp9), KeyPress(Key::kKpEnter), KeyPress(Key::kKpPlus)}},
      // ESC in front of a key is Alt.
      {"\x1bx\x1bX", {CharPress('x', kAlt), CharPress('X', kAlt)}},
      {"\x1b\r\x1b\x7f", {KeyPress(Key::kEnter, kAlt), KeyPress(Key::kBackspace, kAlt)}},
      {"\x1b\xc3\xa9", {CharPress(U'é', kAlt)}},
      {"\x1b\x1b[A", {KeyPress(Key::kUp, kAlt)}},
      {"\x1b\x1b", {KeyPress(Key::kEscape, kAlt)}},
      {"\x1bO", {CharPress('O', kAlt)}},
      {"\x1bOZ", {CharPress('O', kAlt), CharPress('Z')}},
      // xterm's modifyOtherKeys.
      {"\x1b[27;5;13~", {KeyPress(Key::kEnter, kCtrl)}},
      {"\x1b[27;6;65~", {CharPress('A', kCtrl | kShift)}},
      {"\x1b[27;5;127~\x1b[27;5;8~", {KeyPress(Key::kBackspace, kCtrl), KeyPress(Key::kBackspace, kCtrl)}},
      {"\x1b[27;5;9~", {KeyPress(Key::kTab, kCtrl)}},
      // The Linux console's F1 to F5; ESC [ [ and anything else is Alt+[ and keys.
      {"\x1b[[A\x1b[[E", {KeyPress(Key::kF1), KeyPress(Key::kF5)}},
      {"\x1b[[x", {CharPress('[', kAlt), CharPress('['), CharPress('x')}},
      // Keys in the form CSI number ~ without a name here (F13 and up, a console's Shift+F3).
      {"\x1b[25~\x1b[34;2~", {TerminalEvent(EventKind::kUnnamedKey), TerminalEvent(EventKind::kUnnamedKey)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(DecodeAll(c.bytes), c.events);
  }
}

// What the shell is given as the terminal sent it: every byte of a key lands on one event, in
// order, however the reads cut the input and whatever the event became.
TEST(KeyDecoder, HandsBackTheBytesOfEachEvent) {
  const struct {
    std::string_view input;
    std::vector<std::string_view> bytes;
  } cases[] = {
      {"a\xc3\xa9\r", {"a", "\xc3\xa9", "\r"}},
      {"\x1b"
       "b\x1b\x1b[A\x1b[1;5D",
       {"\x1b"
        "b",
        "\x1b\x1b[A", "\x1b[1;5D"}},
      {"\x1b", {"\x1b"}},                              // Esc once the time-out runs out
      {"\x1b[[x", {"\x1b[", "[", "x"}},                // Alt+[ and the keys after it
      {"\x1b\0"sv, {"\x1b\0"sv}},                      // the hot-key chord
      {"\xc2\x80", {"\xc2\x80"}},                      // xterm's eight-bit chord
      {"\x1b[97;1;97:98u", {"\x1b[97;1;97:98u", ""}},  // one sequence, two characters
      {"\x1b[200~a\x1b\0\x1b[201~"sv, {"\x1b[200~", "a\x1b\0"sv, "\x1b[201~"}},
      {"\x1b[<0;3;4M\x1b[I\x1b[25~", {"\x1b[<0;3;4M", "\x1b[I", "\x1b[25~"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    std::vector<std::string> whole;
    for (const KeyEvent& e : DecodeAll(c.input)) whole.push_back(e.bytes);
    EXPECT_EQ(whole, std::vector<std::string>(c.bytes.begin(), c.bytes.end()));
    // Byte by byte, as a slow link delivers them.
    KeyDecoder decoder;
    std::string joined;
    for (std::size_t i = 0; i < c.input.size(); ++i) {
      for (const KeyEvent& e : decoder.Feed(c.input.substr(i, 1), 0)) joined += e.bytes;
    }
    for (const KeyEvent& e : decoder.Expire(1000)) joined += e.bytes;
    EXPECT_EQ(joined, c.input);
  }
}

TEST(KeyDecoder, DecodesTheKittyProtocol) {
  constexpr auto kRelease = EventKind::kRelease;
  constexpr auto kRepeat = EventKind::kRepeat;
  const Case cases[] = {
      {"\x1b[97u", {CharPress('a', 0, 'a')}},
      {"\x1b[97:65;2u", {CharPress('A', kShift, 'a')}},
      {"\x1b[97;2;65u", {CharPress('A', kShift, 'a')}},        // associated text
      {"\x1b[97;2u", {CharPress('A', kShift, 'a')}},           // neither: a Latin letter is guessed
      {"\x1b[97;65u", {CharPress('A', mod::kCapsLock, 'a')}},  // Caps Lock, no text
      {"\x1b[49:33;2;33u", {CharPress('!', kShift, '1')}},
      {"\x1b[1089::99;5u", {CharPress(U'с', kCtrl, 'c')}},     // Cyrillic, with its US key
      {"\x1b[0;;229u", {CharPress(U'å')}},                     // text without a key
      {"\x1b[97;1;97:98u", {CharPress('a'), CharPress('b')}},  // text of two characters
      {"\x1b[97;5:2u\x1b[97;5:3u",
       {CharPress('a', kCtrl, 'a', kRepeat), CharPress('a', kCtrl, 'a', kRelease)}},
      {"\x1b[13u\x1b[13;5u", {KeyPress(Key::kEnter), KeyPress(Key::kEnter, kCtrl)}},
      {"\x1b[27u\x1b[9u\x1b[127u", {KeyPress(Key::kEscape), KeyPress(Key::kTab), KeyPress(Key::kBackspace)}},
      {"\x1b[1;5:3D\x1b[3;1:2~", {KeyPress(Key::kLeft, kCtrl, kRelease), KeyPress(Key::kDelete, 0, kRepeat)}},
      {"\x1b[57441;2u\x1b[57448;5:3u",
       {KeyPress(Key::kLeftShift, kShift), KeyPress(Key::kRightCtrl, kCtrl, kRelease)}},
      {"\x1b[57399u\x1b[57414u\x1b[57417u",
       {KeyPress(Key::kKp0), KeyPress(Key::kKpEnter), KeyPress(Key::kLeft)}},
      {"\x1b[57427~\x1b[E", {KeyPress(Key::kKpBegin), KeyPress(Key::kKpBegin)}},
      {"\x1b[57376u\x1b[57428u", {}},  // F13 and media keys: nothing we use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(DecodeAll(c.bytes), c.events);
  }
}

TEST(KeyDecoder, ReportsTheTerminalsAnswersApartFromKeys) {
  KeyDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, "\x1b[?31u"), std::vector{TerminalEvent(EventKind::kKeyboardFlags, "", 31)});
  EXPECT_TRUE(decoder.KittyReportsAllKeys());
  EXPECT_EQ(DecodeAll(decoder, "\x1b[?0u"), std::vector{TerminalEvent(EventKind::kKeyboardFlags, "", 0)});
  EXPECT_FALSE(decoder.KittyReportsAllKeys());

  for (std::string_view report :
       {"\x1b[?62;22c"sv, "\x1b[24;80R"sv, "\x1b[2I"sv, "\x1b[?2026;2$y"sv, "\x1bP1$r2 q\x1b\\"sv,
        "\x1bP0$r\x1b\\"sv, "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"sv, "\x1b]11;rgb:0000/0000/0000\a"sv}) {
    EXPECT_EQ(DecodeAll(report), std::vector{TerminalEvent(EventKind::kReport, std::string(report))});
  }
  // Only a status answer is taken as a string: ESC P before anything else is Alt+P.
  EXPECT_EQ(DecodeAll("\x1bPx"), (std::vector{CharPress('P', kAlt), CharPress('x')}));
  EXPECT_EQ(DecodeAll("\x1bP1$"), (std::vector{CharPress('P', kAlt), CharPress('1'), CharPress('$')}));
  // Only a colour answer is taken after ESC ]: anything else is Alt+].
  EXPECT_EQ(DecodeAll("\x1b]x"), (std::vector{CharPress(']', kAlt), CharPress('x')}));
  EXPECT_EQ(DecodeAll("\x1b]12"), (std::vector{CharPress(']', kAlt), CharPress('1'), CharPress('2')}));
  // An answer split across reads waits for its end.
  KeyDecoder split;
  EXPECT_TRUE(split.Feed("\x1bP1$r6 ", 0).empty());
  EXPECT_EQ(split.Feed("q\x1b\\", 1), std::vector{TerminalEvent(EventKind::kReport, "\x1bP1$r6 q\x1b\\")});
}

TEST(KeyDecoder, DecodesMouseAndFocusReports) {
  using enum MouseAction;
  const Case cases[] = {
      // SGR: button, column and row from 1, M for a press and m for its release.
      {"\x1b[<0;5;3M\x1b[<0;5;3m", {MouseInput(kPress, 1, 4, 2), MouseInput(kRelease, 1, 4, 2)}},
      {"\x1b[<2;1;1M\x1b[<1;300;120M", {MouseInput(kPress, 3, 0, 0), MouseInput(kPress, 2, 299, 119)}},
      {"\x1b[<32;10;1M\x1b[<35;10;1M", {MouseInput(kMotion, 1, 9, 0), MouseInput(kMotion, 0, 9, 0)}},
      {"\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<66;1;1M",
       {MouseInput(kPress, 4, 0, 0), MouseInput(kPress, 5, 0, 0), MouseInput(kPress, 6, 0, 0)}},
      {"\x1b[<128;1;1M", {MouseInput(kPress, 8, 0, 0)}},
      // Shift 4, Alt 8, Ctrl 16 on the button.
      {"\x1b[<20;1;1M\x1b[<26;2;2m",
       {MouseInput(kPress, 1, 0, 0, kCtrl | kShift), MouseInput(kRelease, 3, 1, 1, kCtrl | kAlt)}},
      // The older form: three bytes, each 32 more; a release does not say which button.
      {"\x1b[M !\"\x1b[M#!\"", {MouseInput(kPress, 1, 0, 1), MouseInput(kRelease, 0, 0, 1)}},
      {"\x1b[M`\xff\xff\x1b[MB!!", {MouseInput(kPress, 4, 222, 222), MouseInput(kMotion, 3, 0, 0)}},
      // Cut short for good: dropped, and what follows is keys.
      {"\x1b[M!", {TerminalEvent(EventKind::kReport, "\x1b[M"), CharPress('!')}},
      {"\x1b[I\x1b[O", {TerminalEvent(EventKind::kFocusIn), TerminalEvent(EventKind::kFocusOut)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.events) << c.bytes.substr(1);
  }
}

// On row 1 the cursor position answer reads as F3 with modifiers: while it is awaited it is the
// answer, and once it came, or the device attributes asked after it, the same bytes are the key.
TEST(KeyDecoder, TakesTheAwaitedCursorPositionOnRowOneAsTheAnswer) {
  const std::vector<KeyEvent> answer = {TerminalEvent(EventKind::kReport, "\x1b[1;5R")};
  const std::vector<KeyEvent> ctrl_f3 = {KeyPress(Key::kF3, kCtrl)};
  KeyDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1;5R"), ctrl_f3) << "not asked";
  decoder.ExpectCursorReport();
  EXPECT_EQ(DecodeAll(decoder, "\x1b[R"), (std::vector{KeyPress(Key::kF3)})) << "no position in it";
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1;5R"), answer);
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1;5R"), ctrl_f3) << "answered";
  decoder.ExpectCursorReport();
  DecodeAll(decoder, "\x1b[?62;22c");
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1;5R"), ctrl_f3) << "the terminal did not answer it";
}

TEST(KeyDecoder, MarksTheModifierStateCompleteOnceTheTerminalReportsAllKeys) {
  KeyDecoder decoder;
  ASSERT_EQ(DecodeAll(decoder, "\x1b[57442;5u").size(), 1u);
  EXPECT_FALSE(DecodeAll(decoder, "\x1b[57442;5u")[0].mods_complete);
  DecodeAll(decoder, "\x1b[?31u");
  for (std::string_view bytes : {"\x1b[57442;5u"sv, "\x1b[97;5:3u"sv, "\x1b[1;5A"sv, "\x1b[5;5~"sv}) {
    const auto events = DecodeAll(decoder, bytes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].mods_complete) << bytes.substr(1);
  }
  EXPECT_FALSE(DecodeAll(decoder, "a")[0].mods_complete);  // plain bytes tell nothing
}

TEST(KeyDecoder, TakesCtrlAltSpaceAsTheHotKeyChord) {
  const KeyEvent chord = TerminalEvent(EventKind::kHotKeyChord);
  const Case cases[] = {
      {"\x1b\0"sv, {chord}},
      {"\x1b[32;7u", {chord}},
      {"\x1b[32;8u", {chord}},                            // with Shift
      {"\x1b[32;71u\x1b[32;199u", {chord, chord}},        // with Caps Lock, with Num Lock too
      {"\x1b[32;7:1u\x1b[32;7:2u\x1b[32;7:3u", {chord}},  // repeat and release swallowed
      {"\x1b[27;7;32~", {chord}},
      {"\xc2\x80", {chord}},  // xterm without modifyOtherKeys: NUL with the eighth bit, as UTF-8
      {"x\x1b\0y"sv, {CharPress('x'), chord, CharPress('y')}},
      {"\x1b[32;5u", {CharPress(' ', kCtrl, ' ')}},
      {"\x1b[32;3u", {CharPress(' ', kAlt, ' ')}},
      {"\x1b[32;15u", {CharPress(' ', kCtrl | kAlt | mod::kSuper, ' ')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(DecodeAll(c.bytes), c.events);
  }
}

TEST(KeyDecoder, FollowsTheTerminalsEraseCharacter) {
  KeyDecoder del_erases(0x7F);
  EXPECT_EQ(DecodeAll(del_erases, "\x7f\x08"),
            (std::vector{KeyPress(Key::kBackspace), KeyPress(Key::kBackspace, kCtrl)}));
  KeyDecoder bs_erases(0x08);
  EXPECT_EQ(DecodeAll(bs_erases, "\x7f\x08"),
            (std::vector{KeyPress(Key::kBackspace, kCtrl), KeyPress(Key::kBackspace)}));
}

TEST(KeyDecoder, GivesUpALoneEscapeAfterTheTimeout) {
  KeyDecoder decoder(0x7F, 50);
  EXPECT_TRUE(decoder.Feed("\x1b", 1000).empty());
  EXPECT_EQ(decoder.Deadline(), 1050);
  EXPECT_TRUE(decoder.Expire(1049).empty());
  EXPECT_EQ(decoder.Expire(1050), std::vector{KeyPress(Key::kEscape)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  EXPECT_EQ(decoder.HeldBytes(), 0u);
}

TEST(KeyDecoder, JoinsASequenceSplitAcrossReadsWithinTheTimeout) {
  KeyDecoder decoder(0x7F, 50);
  EXPECT_TRUE(decoder.Feed("\x1b", 0).empty());
  EXPECT_TRUE(decoder.Feed("[1;", 10).empty());
  EXPECT_EQ(decoder.Deadline(), 50);  // counted from the sequence's first byte
  EXPECT_EQ(decoder.Feed("5D", 20), std::vector{KeyPress(Key::kLeft, kCtrl)});
}

TEST(KeyDecoder, AReadAfterTheDeadlineStartsAfreshEvenIfExpireWasNotCalled) {
  KeyDecoder decoder(0x7F, 50);
  decoder.Feed("\x1b", 0);
  EXPECT_EQ(decoder.Feed("[A", 80), (std::vector{KeyPress(Key::kEscape), CharPress('['), CharPress('A')}));
}

TEST(KeyDecoder, TurnsAnUnfinishedSequenceIntoAltAndKeys) {
  KeyDecoder decoder(0x7F, 50);
  decoder.Feed("\x1b[1;", 0);
  EXPECT_EQ(decoder.Expire(50), (std::vector{CharPress('[', kAlt), CharPress('1'), CharPress(';')}));
  // A byte that cannot continue the sequence ends it at once, without waiting.
  EXPECT_EQ(decoder.Feed("\x1b[\x03", 100), (std::vector{CharPress('[', kAlt), CharPress('c', kCtrl)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoder, HoldsBackSplitUtf8AndReplacesBrokenUtf8) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\xe2", 0).empty());
  EXPECT_TRUE(decoder.Feed("\x82", 1).empty());
  EXPECT_EQ(decoder.Feed("\xac", 2), std::vector{CharPress(U'€')});

  const Case cases[] = {
      {"\xff", {CharPress(0xFFFD)}},
      {"\xe2\x28", {CharPress(0xFFFD), CharPress('(')}},
      {"\xe2\x82", {CharPress(0xFFFD)}},                     // cut off: replaced once the time-out runs out
      {"\xc0\xaf", {CharPress(0xFFFD), CharPress(0xFFFD)}},  // overlong
      {"\xed\xa0\x80", {CharPress(0xFFFD), CharPress(0xFFFD), CharPress(0xFFFD)}},  // surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(DecodeAll(c.bytes), c.events);
  }
}

TEST(KeyDecoder, PassesABracketedPasteThroughUntouched) {
  EXPECT_EQ(
      DecodeAll("\x1b[200~one\r\x1b[Atwo\x1b[201~x"),
      (std::vector{TerminalEvent(EventKind::kPasteStart), TerminalEvent(EventKind::kPaste, "one\r\x1b[Atwo"),
                   TerminalEvent(EventKind::kPasteEnd), CharPress('x')}));
  EXPECT_EQ(DecodeAll("\x1b[200~\x1b[201~"),
            (std::vector{TerminalEvent(EventKind::kPasteStart), TerminalEvent(EventKind::kPasteEnd)}));
}

TEST(KeyDecoder, StreamsALongPasteWithoutHoldingItBack) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~", 0);
  std::string pasted;
  const std::string chunk = std::string(4000, 'p') + "\xc3";  // ends inside a character
  for (int i = 0; i < 500; ++i) {
    const auto events = decoder.Feed(i == 0 ? chunk : "\xa9" + chunk.substr(1), i);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].kind, EventKind::kPaste);
    EXPECT_EQ(events[0].text.back(), 'p');  // never half a character
    if (i > 0) {
      EXPECT_EQ(events[0].text.substr(0, 3), "\xc3\xa9p");
    }
    pasted += events[0].text;
    EXPECT_LE(decoder.HeldBytes(), 1u);
    EXPECT_EQ(decoder.Deadline(), std::nullopt);  // a paste has no time-out
  }
  EXPECT_EQ(pasted.size(), 500u * 4001u - 1u);
  // The end marker split across reads still ends the paste.
  EXPECT_EQ(decoder.Feed("\xa9tail\x1b[20", 600),
            std::vector{TerminalEvent(EventKind::kPaste, "\xc3\xa9tail")});
  EXPECT_EQ(decoder.Feed("1~z", 601), (std::vector{TerminalEvent(EventKind::kPasteEnd), CharPress('z')}));
}

// Any split of the input into reads gives the same keys as one read.
TEST(KeyDecoder, GivesTheSameEventsHoweverTheReadsSplitTheBytes) {
  const std::string input =
      "a\x1b[1;5D\xc3\xa9\x1b[97:65;2u\xe2\x82\xac\x1bOP\x1b\x1b[B\x1bx"
      "\x1b[200~pa\xc3\xa9\x1b[201~\x1b[27;5;13~\x1b[32;7u\x1b[?31u\x1b[57442;5u\x1b[3$\rz"
      "\x1b[<0;12;4M\x1b[M !!\x1b[I";
  const auto merged = [](std::vector<KeyEvent> events) {
    // Paste text may arrive in other pieces; join them.
    std::vector<KeyEvent> out;
    for (KeyEvent& e : events) {
      if (e.kind == EventKind::kPaste && !out.empty() && out.back().kind == EventKind::kPaste) {
        out.back().text += e.text;
      } else {
        out.push_back(std::move(e));
      }
    }
    return out;
  };
  KeyDecoder whole;
  const auto expected = merged(DecodeAll(whole, input));
  ASSERT_EQ(expected.size(), 21u);

  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    KeyDecoder decoder;
    auto events = decoder.Feed(std::string_view(input).substr(0, cut), 0);
    for (auto& e : decoder.Feed(std::string_view(input).substr(cut), 1)) events.push_back(e);
    for (auto& e : decoder.Expire(1000)) events.push_back(e);
    EXPECT_EQ(merged(events), expected) << "cut at " << cut;
  }
  KeyDecoder bytewise;
  std::vector<KeyEvent> events;
  for (std::size_t i = 0; i < input.size(); ++i) {
    for (auto& e : bytewise.Feed(std::string_view(input).substr(i, 1), static_cast<std::int64_t>(i / 8)))
      events.push_back(e);
  }
  EXPECT_EQ(merged(events), expected);
}

TEST(KeyDecoder, DropsAnOverlongSequenceAndCarriesOn) {
  KeyDecoder decoder;
  const auto events = DecodeAll(decoder, "\x1b[" + std::string(5000, '1') + "\r");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), KeyPress(Key::kEnter));
  EXPECT_EQ(decoder.HeldBytes(), 0u);
}

}  // namespace
}  // namespace tambrix
