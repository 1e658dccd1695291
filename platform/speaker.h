#pragma once

namespace tambrix {

class Pc;

// A tone on the PC speaker. The length is in 18.2 Hz clock ticks, kept to the nearest 1/32 tick
// and at least 1/32 tick, the resolution of the speaker service.
void Sound(Pc& pc, int hertz, double ticks);

// The PC's standard beep: about 800 Hz (timer divisor 1492 of the timer clock), sounding 4.5 of
// the 8 ticks that the program pauses for.
void Beep(Pc& pc);
inline constexpr double kBeepDivisor = 1492.0;
inline constexpr double kBeepTicks = 4.5;

}  // namespace tambrix
