#pragma once

#include <cstdint>

namespace tambrix::bios_data {

// The BIOS data area lies at segment 0040h; these are the offsets of the bytes the programs and
// the emulated BIOS use, where a PC's BIOS keeps them.
inline constexpr std::uint16_t kSegment = 0x40;
inline constexpr std::uint16_t kShiftFlags = 0x17;
inline constexpr std::uint16_t kKeyHead = 0x1A;
inline constexpr std::uint16_t kKeyTail = 0x1C;
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kScreenColumns = 0x4A;
inline constexpr std::uint16_t kCursorColumn = 0x50;
inline constexpr std::uint16_t kCursorRow = 0x51;
inline constexpr std::uint16_t kCursorEnd = 0x60;
inline constexpr std::uint16_t kCursorStart = 0x61;
inline constexpr std::uint16_t kTickCount = 0x6C;

}  // namespace tambrix::bios_data
