#pragma once

#include <cstdint>
#include <string>

namespace tambrix {

// What the key decoder makes of the terminal's input: keys for the emulated keyboard and for the
// shell underneath, pastes, mouse and focus reports for the shell, and the terminal's answers to
// our queries.
enum class EventKind : std::uint8_t {
  kPress,
  kRepeat,
  kRelease,
  kHotKeyChord,  // Ctrl+Alt+Space pressed: the hot key wherever held modifiers are not reported
  kPasteStart,   // bracketed paste: kPasteStart, any number of kPaste, kPasteEnd
  kPaste,        // `text` holds pasted bytes as the terminal sent them
  kPasteEnd,
  kMouse,          // a mouse report: `mouse` holds it, `mods` the Shift, Alt and Ctrl held
  kFocusIn,        // the terminal's window gained the focus (focus reporting)
  kFocusOut,       // and lost it
  kKeyboardFlags,  // reply to the keyboard protocol query: `value` holds the flags in force
  kReport,         // any other report of the terminal (device attributes, modes): `text` holds it
  kUnnamedKey,     // a key in the form CSI number ~ that has no name here (F13 and up): its bytes only
};

enum class Key : std::uint8_t {
  kChar,  // `ch` holds the character
  kEnter,
  kTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  // Keypad keys the terminal reports apart from their twins (NumLock on, or application keypad).
  kKp0,
  kKp1,
  kKp2,
  kKp3,
  kKp4,
  kKp5,
  kKp6,
  kKp7,
  kKp8,
  kKp9,
  kKpDecimal,
  kKpDivide,
  kKpMultiply,
  kKpMinus,
  kKpPlus,
  kKpEnter,
  kKpEqual,
  kKpComma,
  kKpBegin,  // the keypad's middle key with NumLock off
  // Modifier and lock keys pressed or released on their own (kitty keyboard protocol).
  kLeftShift,
  kRightShift,
  kLeftCtrl,
  kRightCtrl,
  kLeftAlt,
  kRightAlt,
  kAltGr,
  kCapsLock,
  kNumLock,
  kScrollLock,
};

// Modifier bits as the xterm and kitty protocols number them (one less than the sequence's
// modifier parameter).
namespace mod {
inline constexpr std::uint8_t kShift = 0x01;
inline constexpr std::uint8_t kAlt = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kSuper = 0x08;
inline constexpr std::uint8_t kHyper = 0x10;
inline constexpr std::uint8_t kMeta = 0x20;
inline constexpr std::uint8_t kCapsLock = 0x40;
inline constexpr std::uint8_t kNumLock = 0x80;
}  // namespace mod

// Shift, Ctrl, Alt and AltGr keys reported on their own.
inline bool IsModifierKey(Key key) { return key >= Key::kLeftShift && key <= Key::kAltGr; }

enum class MouseAction : std::uint8_t { kPress, kRelease, kMotion };

// A mouse report, its cell counted from 0. Buttons are numbered from 1: 1-3
// left, middle, right; 4-7 the wheel up, down, left, right; 8-11 the extra buttons; 0 none
// (motion with no button held, or a release in the older report form, which does not say which
// button went up).
struct MouseReport {
  MouseAction action = MouseAction::kPress;
  std::uint8_t button = 0;
  int column = 0;
  int row = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct KeyEvent {
  EventKind kind = EventKind::kPress;
  Key key = Key::kChar;
  char32_t ch = 0;    // kChar: the character as typed (shifted, in the user's layout)
  char32_t base = 0;  // the key in the US PC layout that typed it, where the terminal says; else 0
  std::uint8_t mods = 0;
  // The terminal reports the whole modifier and lock state with every key, modifier keys
  // included (kitty protocol with all keys as escape codes): `mods` is the keyboard's state.
  bool mods_complete = false;
  int value = 0;
  std::string text;
  MouseReport mouse;
  // The terminal's bytes that carried the event, so that the shell can be given them as they
  // came. One sequence that makes several events (a kitty key with its text) puts all its bytes
  // on the first of them; the others have none.
  std::string bytes;
  // Events are equal when they mean the same: the bytes differ from one terminal to another.
  friend bool operator==(const KeyEvent& a, const KeyEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.ch == b.ch && a.base == b.base && a.mods == b.mods &&
           a.mods_complete == b.mods_complete && a.value == b.value && a.text == b.text && a.mouse == b.mouse;
  }
};

}  // namespace tambrix
