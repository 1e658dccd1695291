#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Scan codes of the extended keys.
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kAltN = 49;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPgUp = 132;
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
