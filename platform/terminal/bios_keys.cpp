#include "platform/terminal/bios_keys.h"

#include <array>
#include <string_view>

#include "platform/display/cp437.h"

namespace tambrix {
namespace {

constexpr Keystroke kNothing{};  // 0000h, which none of these keys gives

// What the BIOS stores for a key alone and with Shift, Ctrl or Alt.
struct BiosKey {
  Key key;
  Keystroke plain, shift, ctrl, alt;
};

constexpr Keystroke Ext(int scan) { return {0, static_cast<std::uint8_t>(scan)}; }
constexpr Keystroke Chr(int ch, int scan) {
  return {static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(scan)};
}

constexpr std::array kNamedKeys = {
    BiosKey{Key::kEnter, Chr(13, 28), Chr(13, 28), Chr(10, 28), Ext(28)},
    BiosKey{Key::kTab, Chr(9, 15), Ext(15), Ext(148), Ext(165)},
    BiosKey{Key::kBackspace, Chr(8, 14), Chr(8, 14), Chr(127, 14), Ext(14)},
    BiosKey{Key::kEscape, Chr(27, 1), Chr(27, 1), Chr(27, 1), Ext(1)},
    BiosKey{Key::kUp, Ext(72), Ext(72), Ext(141), Ext(152)},
    BiosKey{Key::kDown, Ext(80), Ext(80), Ext(145), Ext(160)},
    BiosKey{Key::kLeft, Ext(75), Ext(75), Ext(115), Ext(155)},
    BiosKey{Key::kRight, Ext(77), Ext(77), Ext(116), Ext(157)},
    BiosKey{Key::kHome, Ext(71), Ext(71), Ext(119), Ext(151)},
    BiosKey{Key::kEnd, Ext(79), Ext(79), Ext(117), Ext(159)},
    BiosKey{Key::kPageUp, Ext(73), Ext(73), Ext(132), Ext(153)},
    BiosKey{Key::kPageDown, Ext(81), Ext(81), Ext(118), Ext(161)},
    BiosKey{Key::kInsert, Ext(82), Ext(82), Ext(146), Ext(162)},
    BiosKey{Key::kDelete, Ext(83), Ext(83), Ext(147), Ext(163)},
    BiosKey{Key::kF1, Ext(59), Ext(84), Ext(94), Ext(104)},
    BiosKey{Key::kF2, Ext(60), Ext(85), Ext(95), Ext(105)},
    BiosKey{Key::kF3, Ext(61), Ext(86), Ext(96), Ext(106)},
    BiosKey{Key::kF4, Ext(62), Ext(87), Ext(97), Ext(107)},
    BiosKey{Key::kF5, Ext(63), Ext(88), Ext(98), Ext(108)},
    BiosKey{Key::kF6, Ext(64), Ext(89), Ext(99), Ext(109)},
    BiosKey{Key::kF7, Ext(65), Ext(90), Ext(100), Ext(110)},
    BiosKey{Key::kF8, Ext(66), Ext(91), Ext(101), Ext(111)},
    BiosKey{Key::kF9, Ext(67), Ext(92), Ext(102), Ext(112)},
    BiosKey{Key::kF10, Ext(68), Ext(93), Ext(103), Ext(113)},
    BiosKey{Key::kF11, Ext(133), Ext(135), Ext(137), Ext(139)},
    BiosKey{Key::kF12, Ext(134), Ext(136), Ext(138), Ext(140)},
    // The keypad with NumLock on: digits; Shift turns them back into cursor keys, Ctrl gives the
    // Ctrl cursor keys, Alt starts the Alt+keypad character entry and gives nothing.
    BiosKey{Key::kKp7, Chr('7', 71), Ext(71), Ext(119), kNothing},
    BiosKey{Key::kKp8, Chr('8', 72), Ext(72), Ext(141), kNothing},
    BiosKey{Key::kKp9, Chr('9', 73), Ext(73), Ext(132), kNothing},
    BiosKey{Key::kKp4, Chr('4', 75), Ext(75), Ext(115), kNothing},
    BiosKey{Key::kKp5, Chr('5', 76), Ext(76), Ext(143), kNothing},
    BiosKey{Key::kKp6, Chr('6', 77), Ext(77), Ext(116), kNothing},
    BiosKey{Key::kKp1, Chr('1', 79), Ext(79), Ext(117), kNothing},
    BiosKey{Key::kKp2, Chr('2', 80), Ext(80), Ext(145), kNothing},
    BiosKey{Key::kKp3, Chr('3', 81), Ext(81), Ext(118), kNothing},
    BiosKey{Key::kKp0, Chr('0', 82), Ext(82), Ext(146), kNothing},
    BiosKey{Key::kKpDecimal, Chr('.', 83), Ext(83), Ext(147), kNothing},
    BiosKey{Key::kKpBegin, Ext(76), Chr('5', 76), Ext(143), kNothing},
    BiosKey{Key::kKpEnter, Chr(13, 224), Chr(13, 224), Chr(10, 224), Ext(166)},
    BiosKey{Key::kKpDivide, Chr('/', 224), Chr('/', 224), Ext(149), Ext(164)},
    BiosKey{Key::kKpMultiply, Chr('*', 55), Chr('*', 55), Ext(150), Ext(55)},
    BiosKey{Key::kKpMinus, Chr('-', 74), Chr('-', 74), Ext(142), Ext(74)},
    BiosKey{Key::kKpPlus, Chr('+', 78), Chr('+', 78), Ext(144), Ext(78)},
};

// The US layout's character keys, row by row: unshifted and shifted characters and the scan
// code of the row's first key (the codes run on along a row).
struct KeyRow {
  std::string_view plain, shifted;
  int first_scan;
};

constexpr std::array kUsRows = {
    KeyRow{"1234567890-=", "!@#$%^&*()_+", 2},
    KeyRow{"qwertyuiop[]", "QWERTYUIOP{}", 16},
    KeyRow{"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    KeyRow{"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
    KeyRow{" ", " ", 57},
};

// Ctrl with a key that is not a letter: the few the BIOS gives a keystroke for.
struct CtrlKey {
  char plain;
  Keystroke ctrl;
};

constexpr std::array kCtrlPunctuation = {
    CtrlKey{'2', Ext(3)},      CtrlKey{'6', Chr(30, 7)},  CtrlKey{'-', Chr(31, 12)},
    CtrlKey{'[', Chr(27, 26)}, CtrlKey{']', Chr(29, 27)}, CtrlKey{'\\', Chr(28, 43)},
    CtrlKey{' ', Chr(32, 57)},
};

struct UsKey {
  char plain;
  int scan;
};

std::optional<UsKey> FindUsKey(char32_t ch) {
  if (ch == 0 || ch > 0x7E) return std::nullopt;
  for (const KeyRow& row : kUsRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      if (static_cast<char32_t>(row.plain[i]) == ch || static_cast<char32_t>(row.shifted[i]) == ch) {
        return UsKey{row.plain[i], row.first_scan + static_cast<int>(i)};
      }
    }
  }
  return std::nullopt;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

std::optional<Keystroke> Given(Keystroke k) {
  return k == kNothing ? std::nullopt : std::optional<Keystroke>(k);
}

std::optional<Keystroke> CharKeystroke(const KeyEvent& event) {
  const auto us = FindUsKey(event.base != 0 ? event.base : event.ch);
  if (event.mods & mod::kAlt) {
    if (!us) return std::nullopt;
    if (us->plain == ' ') return Chr(32, 57);
    if (us->scan >= 2 && us->scan <= 13) return Ext(us->scan + 118);  // Alt+1 .. Alt+= : 120-131
    return Ext(us->scan);
  }
  if (event.mods & mod::kCtrl) {
    if (!us) return std::nullopt;
    if (IsLetter(us->plain)) return Chr(us->plain - 'a' + 1, us->scan);
    for (const CtrlKey& k : kCtrlPunctuation) {
      if (k.plain == us->plain) return k.ctrl;
    }
    return std::nullopt;
  }
  const auto code = UnicodeToCp437(event.ch);
  if (!code || *code == 0) return std::nullopt;
  return Chr(*code, us ? us->scan : 0);
}

}  // namespace

std::optional<Keystroke> BiosKeystroke(const KeyEvent& event) {
  if (event.kind != EventKind::kPress && event.kind != EventKind::kRepeat) return std::nullopt;
  if (event.key == Key::kChar) return CharKeystroke(event);
  if (event.key == Key::kKpEqual || event.key == Key::kKpComma) {
    // No PC keypad has these: they type their character.
    KeyEvent as_char = event;
    as_char.key = Key::kChar;
    as_char.ch = event.key == Key::kKpEqual ? U'=' : U',';
    as_char.base = 0;
    return CharKeystroke(as_char);
  }
  for (const BiosKey& k : kNamedKeys) {
    if (k.key != event.key) continue;
    if (event.mods & mod::kAlt) return Given(k.alt);
    if (event.mods & mod::kCtrl) return Given(k.ctrl);
    if (event.mods & mod::kShift) return Given(k.shift);
    return Given(k.plain);
  }
  return std::nullopt;  // modifier and lock keys
}

}  // namespace tambrix
