#pragma once

#include <functional>

#include "swapcfg/program_file.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// Writes the chosen drive letter (C to Z, upper case) into the program file.
using SwapDrivePatcher = std::function<PatchOutcome(char letter)>;

// The whole configurator on one screen: asks for the swap drive, confirms it, patches, and
// clears the screen in the colours it found. 0 when the file was patched or the user gave up,
// after a closing wait for a key; 1 when the patch failed, at once: its reason (the patcher's
// outcome) is for the caller to give on standard error.
int RunSwapConfigurator(Toolkit& tk, const SwapDrivePatcher& patch_swap_drive);

}  // namespace tambrix
