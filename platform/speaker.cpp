/*
 * Plays tones through the host's speaker service, with lengths rounded to 1/32 tick, and makes the
 * standard beep from a tone followed by a silent pause.
 */
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "platform/pc.h"
#include "platform/timer_clock.h"

namespace tambrix {
namespace {

constexpr double kBeepPauseTicks = 8.0;

}  // namespace

void Sound(Pc& pc, int hertz, double ticks) {
  // For example, 4.5 ticks gives 144 thirty-seconds, while 0.01 ticks rounds to 0 and is raised to
  // 1.
  const double thirty_seconds = std::max(1.0, std::round(ticks * 32.0));
  pc.host().Tone(pc, hertz, thirty_seconds / 32.0);
}

void Beep(Pc& pc) {
  Sound(pc, static_cast<int>(std::lround(kTimerClockHertz / kBeepDivisor)), kBeepTicks);
  // The pause covers the rest of the 8 ticks: 8 − 4.5 = 3.5.
  pc.host().Delay(pc, kBeepPauseTicks - kBeepTicks);
}

}  // namespace tambrix
