// Any file may be named TAMBRIX.EXE: the section-header walk must stay inside the bytes it is
// given and agree with itself about what it found.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/swap_name.h"
#include "swapcfg/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto offset = tambrix::FindSwapDriveOffset([bytes](std::uint64_t at, std::span<std::uint8_t> out) {
    if (at > bytes.size() || bytes.size() - at < out.size()) return false;
    std::memcpy(out.data(), bytes.data() + at, out.size());
    return true;
  });
  if (offset && (*offset + 15 > size || std::memcmp(data + *offset + 1, tambrix::kSwapNameAfterLetter.data(),
                                                    tambrix::kSwapNameAfterLetter.size()) != 0)) {
    __builtin_trap();
  }
  return 0;
}
