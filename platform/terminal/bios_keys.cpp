/*
 * Gives the character and scan code that a PC BIOS stores for a terminal key event. BiosKeystroke
 * ignores anything but presses and repeats. It sends character keys to CharKeystroke, which takes
 * the scan code from the US layout's rows and the character from code page 437. F1 to F10 are
 * computed from the start of each modifier's run of scan codes. All other named keys are looked up
 * in kNamedKeys, whose entries give the keystroke for the key alone and with Shift, Ctrl and Alt.
 */
#include "platform/terminal/bios_keys.h"

#include <array>
#include <string_view>

#include "platform/display/cp437.h"
#include "platform/scan_codes.h"

namespace tambrix {
namespace {

constexpr Keystroke kNothing{};  // 0000h, which none of these keys gives

// What the BIOS stores for a key alone and with Shift, Ctrl or Alt.
struct BiosKey {
  Key key;
  Keystroke plain, shift, ctrl, alt;
};

constexpr Keystroke Ext(std::uint8_t scan) { return {0, scan}; }
constexpr Keystroke Chr(int ch, std::uint8_t scan) { return {static_cast<std::uint8_t>(ch), scan}; }

using namespace scan;

// The columns are plain, Shift, Ctrl, Alt, but BiosKeystroke reads them in the order Alt, Ctrl,
// Shift, plain. So Ctrl+Shift+Up takes the Ctrl column. Ext gives character 0, which is why the
// grey keys show 0.
constexpr std::array kNamedKeys = {
    BiosKey{Key::kEnter, Chr(13, kEnter), Chr(13, kEnter), Chr(10, kEnter), Ext(kEnter)},
    BiosKey{Key::kTab, Chr(9, kTab), Ext(kTab), Ext(kCtrlTab), Ext(kAltTab)},
    BiosKey{Key::kBackspace, Chr(8, kBackspace), Chr(8, kBackspace), Chr(127, kBackspace), Ext(kBackspace)},
    BiosKey{Key::kEscape, Chr(27, kEsc), Chr(27, kEsc), Chr(27, kEsc), Ext(kEsc)},
    BiosKey{Key::kUp, Ext(kUp), Ext(kUp), Ext(kCtrlUp), Ext(kAltUp)},
    BiosKey{Key::kDown, Ext(kDown), Ext(kDown), Ext(kCtrlDown), Ext(kAltDown)},
    BiosKey{Key::kLeft, Ext(kLeft), Ext(kLeft), Ext(kCtrlLeft), Ext(kAltLeft)},
    BiosKey{Key::kRight, Ext(kRight), Ext(kRight), Ext(kCtrlRight), Ext(kAltRight)},
    BiosKey{Key::kHome, Ext(kHome), Ext(kHome), Ext(kCtrlHome), Ext(kAltHome)},
    BiosKey{Key::kEnd, Ext(kEnd), Ext(kEnd), Ext(kCtrlEnd), Ext(kAltEnd)},
    BiosKey{Key::kPageUp, Ext(kPgUp), Ext(kPgUp), Ext(kCtrlPgUp), Ext(kAltPgUp)},
    BiosKey{Key::kPageDown, Ext(kPgDn), Ext(kPgDn), Ext(kCtrlPgDn), Ext(kAltPgDn)},
    BiosKey{Key::kInsert, Ext(kIns), Ext(kIns), Ext(kCtrlIns), Ext(kAltIns)},
    BiosKey{Key::kDelete, Ext(kDel), Ext(kDel), Ext(kCtrlDel), Ext(kAltDel)},
    BiosKey{Key::kF11, Ext(kF11), Ext(kShiftF11), Ext(kCtrlF11), Ext(kAltF11)},
    BiosKey{Key::kF12, Ext(kF12), Ext(kShiftF12), Ext(kCtrlF12), Ext(kAltF12)},
    // The keypad with NumLock on: digits; Shift turns them back into cursor keys, Ctrl gives the
    // Ctrl cursor keys, Alt starts the Alt+keypad character entry and gives nothing.
    BiosKey{Key::kKp7, Chr('7', kHome), Ext(kHome), Ext(kCtrlHome), kNothing},
    BiosKey{Key::kKp8, Chr('8', kUp), Ext(kUp), Ext(kCtrlUp), kNothing},
    BiosKey{Key::kKp9, Chr('9', kPgUp), Ext(kPgUp), Ext(kCtrlPgUp), kNothing},
    BiosKey{Key::kKp4, Chr('4', kLeft), Ext(kLeft), Ext(kCtrlLeft), kNothing},
    BiosKey{Key::kKp5, Chr('5', kKpCentre), Ext(kKpCentre), Ext(kCtrlKpCentre), kNothing},
    BiosKey{Key::kKp6, Chr('6', kRight), Ext(kRight), Ext(kCtrlRight), kNothing},
    BiosKey{Key::kKp1, Chr('1', kEnd), Ext(kEnd), Ext(kCtrlEnd), kNothing},
    BiosKey{Key::kKp2, Chr('2', kDown), Ext(kDown), Ext(kCtrlDown), kNothing},
    BiosKey{Key::kKp3, Chr('3', kPgDn), Ext(kPgDn), Ext(kCtrlPgDn), kNothing},
    BiosKey{Key::kKp0, Chr('0', kIns), Ext(kIns), Ext(kCtrlIns), kNothing},
    BiosKey{Key::kKpDecimal, Chr('.', kDel), Ext(kDel), Ext(kCtrlDel), kNothing},
    BiosKey{Key::kKpBegin, Ext(kKpCentre), Chr('5', kKpCentre), Ext(kCtrlKpCentre), kNothing},
    BiosKey{Key::kKpEnter, Chr(13, kGreyKey), Chr(13, kGreyKey), Chr(10, kGreyKey), Ext(kAltKpEnter)},
    BiosKey{Key::kKpDivide, Chr('/', kGreyKey), Chr('/', kGreyKey), Ext(kCtrlKpDivide), Ext(kAltKpDivide)},
    BiosKey{Key::kKpMultiply, Chr('*', kKpMultiply), Chr('*', kKpMultiply), Ext(kCtrlKpMultiply),
            Ext(kKpMultiply)},
    BiosKey{Key::kKpMinus, Chr('-', kKpMinus), Chr('-', kKpMinus), Ext(kCtrlKpMinus), Ext(kKpMinus)},
    BiosKey{Key::kKpPlus, Chr('+', kKpPlus), Chr('+', kKpPlus), Ext(kCtrlKpPlus), Ext(kKpPlus)},
};

// F1-F10 run on key by key from the first code of each modifier's run.
constexpr std::optional<Keystroke> FunctionKey(Key key, std::uint8_t mods) {
  // This relies on kF1 to kF10 being consecutive enumerators. For example, Ctrl+F3 has offset 2
  // and gives scan code kCtrlF1 + 2.
  if (key < Key::kF1 || key > Key::kF10) return std::nullopt;
  const auto offset = static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(Key::kF1));
  // Alt is tested first and Shift last, so Ctrl+Alt+F1 gives Alt+F1's code.
  const std::uint8_t first = (mods & mod::kAlt)     ? kAltF1
                             : (mods & mod::kCtrl)  ? kCtrlF1
                             : (mods & mod::kShift) ? kShiftF1
                                                    : kF1;
  return Ext(static_cast<std::uint8_t>(first + offset));
}

// The US layout's character keys, row by row: unshifted and shifted characters and the scan
// code of the row's first key (the codes run on along a row).
struct KeyRow {
  std::string_view plain, shifted;
  std::uint8_t first_scan;
};

// Index i of plain and shifted is the same key, and first_scan + i is its scan code. Both strings
// of a row must therefore have the same length and keep the keys' order.
constexpr std::array kUsRows = {
    KeyRow{"1234567890-=", "!@#$%^&*()_+", kDigitRow},
    KeyRow{"qwertyuiop[]", "QWERTYUIOP{}", kTopRow},
    KeyRow{"asdfghjkl;'`", "ASDFGHJKL:\"~", kHomeRow},
    KeyRow{"\\zxcvbnm,./", "|ZXCVBNM<>?", kBottomRow},
    KeyRow{" ", " ", kSpace},
};

// Ctrl with a key that is not a letter: the few the BIOS gives a keystroke for, with the key's
// own scan code.
struct CtrlKey {
  char plain;
  std::uint8_t ctrl;
};

// These are matched on the unshifted character that FindUsKey returns, so Ctrl+2 and Ctrl+@ both
// find the '2' entry.
constexpr std::array kCtrlPunctuation = {
    CtrlKey{'2', 0},  CtrlKey{'6', 30},  CtrlKey{'-', 31}, CtrlKey{'[', 27},
    CtrlKey{']', 29}, CtrlKey{'\\', 28}, CtrlKey{' ', 32},
};

struct UsKey {
  char plain;
  std::uint8_t scan;
};

// A match on either string returns the unshifted character, so 'A' and 'a' both give 'a' with the
// same scan code.
std::optional<UsKey> FindUsKey(char32_t ch) {
  if (ch == 0 || ch > 0x7E) return std::nullopt;
  for (const KeyRow& row : kUsRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      if (static_cast<char32_t>(row.plain[i]) == ch || static_cast<char32_t>(row.shifted[i]) == ch) {
        return UsKey{row.plain[i], static_cast<std::uint8_t>(row.first_scan + i)};
      }
    }
  }
  return std::nullopt;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

std::optional<Keystroke> Given(Keystroke k) {
  return k == kNothing ? std::nullopt : std::optional<Keystroke>(k);
}

// The scan code comes from base, the key's US-layout twin, when the terminal gave one. The plain
// case still converts ch, so another layout types its own character with the twin's scan code.
std::optional<Keystroke> CharKeystroke(const KeyEvent& event) {
  const auto us = FindUsKey(event.base != 0 ? event.base : event.ch);
  if (event.mods & mod::kAlt) {
    if (!us) return std::nullopt;
    // Unlike every other Alt key, Alt+Space keeps its character rather than 0.
    if (us->plain == ' ') return Chr(' ', kSpace);
    // The digit row has its own Alt run. For example, Alt+3 is index 2 of the row and gives
    // kAltDigitRow + 2. The 12 covers the row's keys from '1' to '='.
    const int digit_row_index = us->scan - kDigitRow;
    if (digit_row_index >= 0 && digit_row_index < 12) {
      return Ext(static_cast<std::uint8_t>(kAltDigitRow + digit_row_index));
    }
    return Ext(us->scan);
  }
  if (event.mods & mod::kCtrl) {
    if (!us) return std::nullopt;
    // Ctrl with a letter gives 1 to 26: Ctrl+c is 'c' - 'a' + 1 = 3.
    if (IsLetter(us->plain)) return Chr(us->plain - 'a' + 1, us->scan);
    for (const CtrlKey& k : kCtrlPunctuation) {
      if (k.plain == us->plain) return Chr(k.ctrl, us->scan);
    }
    return std::nullopt;
  }
  const auto code = UnicodeToCp437(event.ch);
  // Characters that code page 437 lacks give nothing. Character 0 is refused because it would read
  // like an Ext keystroke. A character on no US key gets scan code 0.
  if (!code || *code == 0) return std::nullopt;
  return Chr(*code, us ? us->scan : 0);
}

}  // namespace

std::optional<Keystroke> BiosKeystroke(const KeyEvent& event) {
  // Releases, and any other kind of event, store nothing.
  if (event.kind != EventKind::kPress && event.kind != EventKind::kRepeat) return std::nullopt;
  if (event.key == Key::kChar) return CharKeystroke(event);
  if (event.key == Key::kKpEqual || event.key == Key::kKpComma) {
    // No PC keypad has these: they type their character.
    KeyEvent as_char = event;
    as_char.key = Key::kChar;
    as_char.ch = event.key == Key::kKpEqual ? U'=' : U',';
    // base is cleared so the original key's twin is not used. FindUsKey then finds '=' or ',' on
    // the US rows.
    as_char.base = 0;
    return CharKeystroke(as_char);
  }
  // This must run before the table scan, because kNamedKeys has no entries for F1 to F10.
  if (const std::optional<Keystroke> function = FunctionKey(event.key, event.mods)) return function;
  // The first entry for the key decides the result. A modifier with kNothing in its column gives
  // nullopt through Given rather than falling back to another column.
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
