#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scan_codes.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// A key string: one character, or character 0 followed by the scan code for an extended key.
namespace keys {
inline constexpr char kCtrlD = 4;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kCtrlEnter = 10;
inline constexpr char kEnter = 13;
inline constexpr char kCtrlT = 20;
inline constexpr char kCtrlY = 25;
inline constexpr char kEsc = 27;
inline constexpr char kCtrlBackspace = 127;

// Scan codes of the extended keys the program reads (Alt with a letter gives the letter's).
inline constexpr std::uint8_t kAltX = scan::kX;
inline constexpr std::uint8_t kAltN = scan::kN;
inline constexpr std::uint8_t kAltC = scan::kC;
inline constexpr std::uint8_t kCtrlIns = scan::kCtrlIns;
inline constexpr std::uint8_t kF1 = scan::kF1;
inline constexpr std::uint8_t kF2 = scan::kF2;
inline constexpr std::uint8_t kF3 = scan::kF3;
inline constexpr std::uint8_t kF9 = scan::kF9;
inline constexpr std::uint8_t kF10 = scan::kF10;
inline constexpr std::uint8_t kHome = scan::kHome;
inline constexpr std::uint8_t kUp = scan::kUp;
inline constexpr std::uint8_t kPgUp = scan::kPgUp;
inline constexpr std::uint8_t kLeft = scan::kLeft;
inline constexpr std::uint8_t kRight = scan::kRight;
inline constexpr std::uint8_t kEnd = scan::kEnd;
inline constexpr std::uint8_t kDown = scan::kDown;
inline constexpr std::uint8_t kPgDn = scan::kPgDn;
inline constexpr std::uint8_t kIns = scan::kIns;
inline constexpr std::uint8_t kDel = scan::kDel;
inline constexpr std::uint8_t kCtrlLeft = scan::kCtrlLeft;
inline constexpr std::uint8_t kCtrlRight = scan::kCtrlRight;
inline constexpr std::uint8_t kCtrlEnd = scan::kCtrlEnd;
inline constexpr std::uint8_t kCtrlPgDn = scan::kCtrlPgDn;
inline constexpr std::uint8_t kCtrlHome = scan::kCtrlHome;
inline constexpr std::uint8_t kCtrlPgUp = scan::kCtrlPgUp;
}  // namespace keys

std::string Chr(int code);
std::string ExtendedKey(std::uint8_t scan);
bool IsExtendedKey(std::string_view key);
// The number a key stands for: its character code, or its scan code for an extended key.
int KeyCode(std::string_view key);

std::string WaitKey(Toolkit& tk);
bool IsInsertOn(const Toolkit& tk);
void SetInsertOn(Toolkit& tk);
int CursorStartLine(const Toolkit& tk);
int CursorEndLine(const Toolkit& tk);

bool IsPrintable(std::string_view c);
bool IsLetter(std::string_view s);
std::string DeleteCharAt(std::string_view s, int pos);
std::string InsertTextAt(std::string_view s, std::string_view t, int pos);
std::string WithoutTrailingBlanks(std::string_view s);

// Code page 437 upper case: a-z and the seven accented letters that have capitals there.
std::uint8_t UpperCase(std::uint8_t c);
std::string UpperCase(std::string_view s);
// Byte-wise comparison on unsigned codes; a prefix is the smaller.
int CompareBytes(std::string_view a, std::string_view b);

}  // namespace tambrix
