#include "resident/resident_loop.h"

#include "platform/dos_files.h"
#include "platform/pc.h"
#include "platform/resident_host.h"
#include "resident/memory_image.h"
#include "resident/popup_cycle.h"

namespace tambrix {

int ResidentLoop(ProgramState& state) {
  ResidentServices& services = state.services;
  for (;;) {
    state.regs.ax = state.regs.dx = kInstalledAnswer;
    std::string image = SaveImage(state);
    if (services.SleepUntilWoken(state.swap_name, image, state.regs) == WakeReason::kWorldEnded) {
      return services.ExitStatus();
    }
    LoadImage(image, state);

    bool unload = false;
    if (state.regs.ax == kInstalledTestCode && state.regs.dx == kInstalledTestCode) {
      Console& console = state.tk.pc.console();
      console.PrintLine("Tambrix(tm) Already Installed!");
      console.PrintLine("Press Ctrl+Alt to activate.");
    } else {
      unload = PopUpCycle(state);
      // What the list's reading did on its own (a save that a crash cut short, finished) is told
      // once the terminal is the user's again.
      for (const std::string& line : state.files.TakeNotices()) services.host().ReportAfterwards(line);
    }
    if (unload) return services.UnloadResident();
  }
}

}  // namespace tambrix
