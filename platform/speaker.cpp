#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "platform/pc.h"

namespace tambrix {

void Sound(Pc& pc, int hertz, double ticks) {
  const double thirty_seconds = std::max(1.0, std::round(ticks * 32.0));
  pc.host().Tone(pc, hertz, thirty_seconds / 32.0);
}

}  // namespace tambrix
