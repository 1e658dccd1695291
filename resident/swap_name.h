#pragma once

#include <string>
#include <string_view>

namespace tambrix {

// The ELF section of the tambrix executable that holds the swap-file name, so that tambcfg can
// find and change its drive letter in the program file.
inline constexpr std::string_view kSwapNameSection = ".tambrix_swap";
inline constexpr std::string_view kDefaultSwapName = "C:\\TAMBRIX.SWP";

// The swap-file name as this program file carries it.
std::string SwapFileName();

}  // namespace tambrix
