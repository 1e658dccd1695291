#include "resident/carried_swap_name.h"

#include "platform/swap_name.h"

namespace tambrix {
namespace {

// Read through volatile so the compiler cannot fold the bytes in: the file may have been changed
// after the build. The section name is kSwapNameSection; an attribute takes only a literal.
__attribute__((section(".tambrix_swap"), used)) volatile const char kCarriedSwapName[kSwapNameBytes] =
    "C:\\TAMBRIX.SWP";

}  // namespace

std::string SwapFileName() {
  std::string name;
  for (std::size_t i = 0; i < sizeof kCarriedSwapName && kCarriedSwapName[i] != '\0'; ++i) {
    name += kCarriedSwapName[i];
  }
  return name;
}

}  // namespace tambrix
