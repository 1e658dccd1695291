#pragma once

#include "resident/program_state.h"

namespace tambrix {

// Sleeps, is woken, answers the installed test of a second copy or runs one pop-up, and sleeps
// again, until the program unloads or the world ends. Returns the exit status. The first sleep
// installs the program, and its failure (a Failure) is the one that leaves this loop.
int ResidentLoop(ProgramState& state);

}  // namespace tambrix
