#pragma once

#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/drives.h"

namespace tambrix {

// What the PC's failure box cannot say about a swap file that could not be made: one line for
// the user's standard error, naming the cause and what to do about it. `name` is the first name
// of the swap-name sequence; `error` is what SwapFile threw.
std::string SwapFileTrouble(const DriveMap& drives, std::string_view name, const DosError& error);

// The same for a swap-file name that is not a drive letter, a colon and a backslash.
std::string BadSwapNameTrouble(std::string_view name);

}  // namespace tambrix
