#include "platform/terminal/terminal_sound.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include "platform/speaker.h"
#include "platform/timer_clock.h"

namespace tambrix {

bool TerminalSound::Beep() const {
  // KDMKTONE plays for a number of milliseconds while we go on: the length in the high word.
  const auto period = static_cast<int>(kBeepDivisor);
  const auto length_ms = static_cast<int>(kBeepTicks * kMsPerTick);
  return linux_console_ && ioctl(fd_, KDMKTONE, (length_ms << 16) | period) == 0;
}

bool TerminalSound::StartTone(int hertz) const {
  return linux_console_ && hertz > 0 &&
         ioctl(fd_, KIOCSOUND, static_cast<int>(kTimerClockHertz) / hertz) == 0;
}

void TerminalSound::StopTone() const { ioctl(fd_, KIOCSOUND, 0); }

}  // namespace tambrix
