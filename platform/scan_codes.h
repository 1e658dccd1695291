#pragma once

#include <cstdint>

namespace tambrix {

// Scan codes of the PC's enhanced keyboard as its BIOS stores them beside the character: a key's
// own code, or for extended combinations (character 0) the code the BIOS gives that combination.
// Runs that go on key by key (the rows of the main block, F1-F10 with each modifier, Alt with the
// top row) are named by their first key.
namespace scan {
// Keys of the main block: what the key gives alone, and with Alt (character 0) for letters.
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kDigitRow = 0x02;  // 1 2 3 4 5 6 7 8 9 0 - =
inline constexpr std::uint8_t kDigit2 = 0x03;    // also Ctrl+2, the NUL character
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kTopRow = 0x10;  // q w e r t y u i o p [ ]
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kHomeRow = 0x1E;    // a s d f g h j k l ; ' `
inline constexpr std::uint8_t kBottomRow = 0x2B;  // \ z x c v b n m , . /
inline constexpr std::uint8_t kZ = 0x2C;
inline constexpr std::uint8_t kX = 0x2D;
inline constexpr std::uint8_t kC = 0x2E;
inline constexpr std::uint8_t kN = 0x31;
inline constexpr std::uint8_t kSpace = 0x39;

// The function keys, the cursor block and the keypad.
inline constexpr std::uint8_t kF1 = 0x3B;  // to F10 at 0x44
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kKpMinus = 0x4A;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kKpCentre = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kKpPlus = 0x4E;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kKpMultiply = 0x37;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
// The grey keys the enhanced keyboard added (keypad Enter and /) store E0h as their scan code.
inline constexpr std::uint8_t kGreyKey = 0xE0;

// F1-F10 with Shift, Ctrl and Alt, each a run of ten.
inline constexpr std::uint8_t kShiftF1 = 0x54;
inline constexpr std::uint8_t kCtrlF1 = 0x5E;
inline constexpr std::uint8_t kAltF1 = 0x68;
inline constexpr std::uint8_t kShiftF11 = 0x87;
inline constexpr std::uint8_t kShiftF12 = 0x88;
inline constexpr std::uint8_t kCtrlF11 = 0x89;
inline constexpr std::uint8_t kCtrlF12 = 0x8A;
inline constexpr std::uint8_t kAltF11 = 0x8B;
inline constexpr std::uint8_t kAltF12 = 0x8C;

// Ctrl with the cursor block and keypad.
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPgUp = 0x84;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlKpMinus = 0x8E;
inline constexpr std::uint8_t kCtrlKpCentre = 0x8F;
inline constexpr std::uint8_t kCtrlKpPlus = 0x90;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlIns = 0x92;
inline constexpr std::uint8_t kCtrlDel = 0x93;
inline constexpr std::uint8_t kCtrlTab = 0x94;
inline constexpr std::uint8_t kCtrlKpDivide = 0x95;
inline constexpr std::uint8_t kCtrlKpMultiply = 0x96;

// Alt with the top row, the cursor block and the keypad.
inline constexpr std::uint8_t kAltDigitRow = 0x78;  // Alt+1 to Alt+=
inline constexpr std::uint8_t kAltHome = 0x97;
inline constexpr std::uint8_t kAltUp = 0x98;
inline constexpr std::uint8_t kAltPgUp = 0x99;
inline constexpr std::uint8_t kAltLeft = 0x9B;
inline constexpr std::uint8_t kAltRight = 0x9D;
inline constexpr std::uint8_t kAltEnd = 0x9F;
inline constexpr std::uint8_t kAltDown = 0xA0;
inline constexpr std::uint8_t kAltPgDn = 0xA1;
inline constexpr std::uint8_t kAltIns = 0xA2;
inline constexpr std::uint8_t kAltDel = 0xA3;
inline constexpr std::uint8_t kAltKpDivide = 0xA4;
inline constexpr std::uint8_t kAltTab = 0xA5;
inline constexpr std::uint8_t kAltKpEnter = 0xA6;
}  // namespace scan

}  // namespace tambrix
