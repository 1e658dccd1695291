#pragma once

namespace tambrix {

// The PC's programmable interval timer runs from one clock: divided by 65536 it is the BIOS's
// tick (about 18.2 Hz), divided by a tone's divisor it is the speaker's pitch.
inline constexpr double kTimerClockHertz = 1193182.0;
inline constexpr double kTimerTicksPerRound = 65536.0;

// The BIOS tick in milliseconds.
inline constexpr double kMsPerTick = kTimerTicksPerRound * 1000.0 / kTimerClockHertz;

}  // namespace tambrix
