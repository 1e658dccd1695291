#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace tambrix {

// What every toolkit operation works on: the machine, and the display segment the direct-output
// operations write to, fixed once by InitScreenToolkit.
struct Toolkit {
  Pc& pc;
  std::uint16_t segment = Pc::kColourSegment;

  Console& console() { return pc.console(); }
};

}  // namespace tambrix
