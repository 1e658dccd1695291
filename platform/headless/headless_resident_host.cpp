/*
 * Plays the resident program's sleep for a test, runs scripted steps through the services, and
 * records the lines the program reports.
 */
#include "platform/headless/headless_resident_host.h"

#include "platform/headless/headless_host.h"
#include "platform/pc.h"
#include "platform/resident_services.h"

namespace tambrix {

std::optional<int> HeadlessResidentHost::RunAsleep(ResidentServices& services) {
  for (;;) {
    const std::uint8_t flags = pc_.ShiftFlags();
    if (!host_.RunStep(pc_)) return exit_status;
    // Flags are compared across one whole step, so a step that presses and releases keys within
    // itself reports no change.
    if (pc_.ShiftFlags() != flags) services.ShiftFlagsChanged();
    // Waking is checked before the tick, so a step that asks for a wake returns without a timer
    // tick.
    if (services.WakePending()) return std::nullopt;
    services.TimerTick();
  }
}

void HeadlessResidentHost::CallMultiplex(RegisterImage& regs) {
  if (multiplex) multiplex(regs);
}

void HeadlessResidentHost::ReportOnStandardError(std::string_view line) {
  standard_error += line;
  standard_error += '\n';
}

void HeadlessResidentHost::ReportAfterwards(std::string_view line) {
  afterwards += line;
  afterwards += '\n';
}

int HeadlessResidentHost::Leave() {
  left = true;
  return exit_status;
}

}  // namespace tambrix
