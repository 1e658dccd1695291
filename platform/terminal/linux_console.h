#pragma once

#include <cstdint>
#include <optional>

namespace tambrix {

// The Linux console sends no bytes for modifier keys, but the kernel tells their state to anyone
// who asks (TIOCLINUX, subcode 6), and the lock keys' state (KDGKBLED). The host asks on a timer
// while it runs on a console.

// The BIOS shift-flag bits (Insert excepted) for the kernel's shift state (bits KG_SHIFT,
// KG_ALTGR, KG_CTRL, KG_ALT, KG_SHIFTL, KG_SHIFTR, KG_CTRLL, KG_CTRLR) and lock flags
// (K_SCROLLLOCK, K_NUMLOCK, K_CAPSLOCK). A Shift the keymap does not tell apart counts as the
// left one; AltGr is the PC's right Alt key.
std::uint8_t BiosShiftFromLinux(std::uint8_t shift_state, std::uint8_t lock_flags);

// The same, read from the console open at `fd`; nothing where `fd` is not a Linux console.
std::optional<std::uint8_t> LinuxConsoleShiftFlags(int fd);

}  // namespace tambrix
