#pragma once

#include <string>
#include <string_view>

#include "platform/drives.h"
#include "platform/swap_file.h"

namespace tambrix {

// What the PC's failure box cannot say about a swap file that could not be made: one line for
// the user's standard error, naming the cause and what to do about it.
std::string SwapFileTrouble(const DriveMap& drives, const SwapFileRefused& refused);

// The same for a swap-file name that is not a drive letter, a colon and a backslash.
std::string BadSwapNameTrouble(std::string_view name);

}  // namespace tambrix
