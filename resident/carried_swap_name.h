#pragma once

#include <string>

namespace tambrix {

// The swap-file name as this program file carries it, after any change tambcfg made.
std::string SwapFileName();

}  // namespace tambrix
