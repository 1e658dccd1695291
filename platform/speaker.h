#pragma once

namespace tambrix {

class Pc;

// A tone on the PC speaker. The length is in 18.2 Hz clock ticks, kept to the nearest 1/32 tick
// and at least 1/32 tick, the resolution of the speaker service.
void Sound(Pc& pc, int hertz, double ticks);

}  // namespace tambrix
