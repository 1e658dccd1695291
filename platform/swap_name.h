#pragma once

#include <cstddef>
#include <string_view>

namespace tambrix {

// What tambrix and tambcfg agree on about the tambrix program file. The swap-file name is carried
// in an ELF section of its own, so that tambcfg can find it without knowing the build; its bytes
// are a drive letter, kSwapNameAfterLetter and zeros up to kSwapNameBytes. tambcfg changes the
// letter and nothing else.
inline constexpr std::string_view kSwapNameSection = ".tambrix_swap";
inline constexpr std::string_view kSwapNameAfterLetter = ":\\TAMBRIX.SWP";
inline constexpr std::size_t kSwapNameBytes = 16;

}  // namespace tambrix
