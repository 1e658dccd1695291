/*
 * Reads the Linux console's modifier and lock-key state through two ioctls and turns it into the
 * BIOS shift-flag byte. LinuxConsoleShiftFlags does the reading, and BiosShiftFromLinux does only
 * the bit translation.
 */
#include "platform/terminal/linux_console.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <sys/ioctl.h>

#include "platform/keystroke.h"

namespace tambrix {
namespace {

// Mask for a kernel shift-state bit given by its number, e.g. 3 gives 0x08.
constexpr std::uint8_t Bit(int n) { return static_cast<std::uint8_t>(1u << n); }

constexpr int kTioclinuxShiftState = 6;

}  // namespace

std::uint8_t BiosShiftFromLinux(std::uint8_t shift_state, std::uint8_t lock_flags) {
  std::uint8_t flags = 0;
  if (shift_state & Bit(KG_SHIFTR)) flags |= shift::kRightShift;
  if (shift_state & Bit(KG_SHIFTL)) flags |= shift::kLeftShift;
  // The generic Shift bit counts only when no sided bit is set, so a keymap that sets both does
  // not add a second Shift.
  if ((shift_state & Bit(KG_SHIFT)) && !(flags & (shift::kLeftShift | shift::kRightShift))) {
    flags |= shift::kLeftShift;
  }
  // Every Ctrl variant, and Alt with AltGr, fold into the BIOS byte's single Ctrl and Alt flags.
  if (shift_state & (Bit(KG_CTRL) | Bit(KG_CTRLL) | Bit(KG_CTRLR))) flags |= shift::kCtrl;
  if (shift_state & (Bit(KG_ALT) | Bit(KG_ALTGR))) flags |= shift::kAlt;
  if (lock_flags & K_SCROLLLOCK) flags |= shift::kScrollLock;
  if (lock_flags & K_NUMLOCK) flags |= shift::kNumLock;
  if (lock_flags & K_CAPSLOCK) flags |= shift::kCapsLock;
  return flags;
}

std::optional<std::uint8_t> LinuxConsoleShiftFlags(int fd) {
  char shift_state = kTioclinuxShiftState;  // the subcode goes in, the state comes back
  // A refused TIOCLINUX means `fd` is no Linux console, so there is no result at all.
  if (ioctl(fd, TIOCLINUX, &shift_state) != 0) return std::nullopt;
  char lock_flags = 0;
  // A failed lock read is not fatal: the locks then count as off.
  if (ioctl(fd, KDGKBLED, &lock_flags) != 0) lock_flags = 0;
  return BiosShiftFromLinux(static_cast<std::uint8_t>(shift_state), static_cast<std::uint8_t>(lock_flags));
}

}  // namespace tambrix
