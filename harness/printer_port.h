#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/printer.h"

namespace tambrix::testing_support {

// LPT1 for tests: keeps what it is sent and counts the jobs it ends; it can answer one byte with a
// fault status.
struct RecordingPort : PrinterPort {
  std::string bytes;
  std::size_t fault_at = std::string::npos;  // index of the byte answered with the fault
  int fault = 0;
  int jobs_ended = 0;

  int Send(std::uint8_t byte) override {
    bytes += static_cast<char>(byte);
    return bytes.size() - 1 == fault_at ? fault : printer_status::kReady;
  }
  int Close() override {
    ++jobs_ended;
    return printer_status::kReady;
  }
};

}  // namespace tambrix::testing_support
