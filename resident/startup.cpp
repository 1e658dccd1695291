#include "resident/startup.h"

#include "listedit/failure_handler.h"
#include "platform/dos_files.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "resident/program_state.h"
#include "resident/resident_loop.h"
#include "resident/carried_swap_name.h"
#include "resident/titles.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// Ctrl and Alt held together, whatever the Shift keys and the three lock keys: no scan code.
constexpr std::uint8_t kHotShiftMask = shift::kCtrl | shift::kAlt;
constexpr std::uint8_t kHotIgnoreMask =
    shift::kRightShift | shift::kLeftShift | shift::kScrollLock | shift::kNumLock | shift::kCapsLock;
constexpr int kMultiplexInterrupt = 0x2F;
constexpr int kInstallationFailed = 1;

}  // namespace

bool IgnoreOptionGiven(std::string_view command_tail) {
  return UpperCase(command_tail).find("/IGNORE") != std::string::npos;
}

std::string DataDirectory(std::string_view command_tail, std::string_view swap_name, const DosFiles& files) {
  if (IgnoreOptionGiven(command_tail)) return files.drives().CurrentDirectory() + "\\";
  return std::string(swap_name.substr(0, 3));
}

int RunTambrix(std::string_view command_tail, Pc& pc, DosFiles& files, PrinterPort& printer,
               ResidentServices& services) {
  // 1. The handler of run-time failures is the catch of the pop-up's editor loop; the one below
  //    reports a failed installation, before any pop-up exists.
  ProgramState state{.tk = Toolkit{pc}, .files = files, .services = services, .printer = {printer}};
  Console& console = pc.console();

  // 2. and 3.
  services.SetHotKey(kHotShiftMask, 0, kHotIgnoreMask);
  services.SetMultiplexCode(kInstalledTestCode, kInstalledTestCode);

  // 4. A resident copy answers the installed test, and prints its own message.
  state.regs.ax = state.regs.dx = kInstalledTestCode;
  services.CallInterrupt(kMultiplexInterrupt, state.regs);
  if (state.regs.ax != kInstalledTestCode && state.regs.dx != kInstalledTestCode) return 0;

  // 5. Memory needs no shrinking here: the image the swap file holds is what SaveImage keeps,
  //    and its size is fixed when the swap file is created.

  // 6. The banner takes the colour of the screen it is printed on.
  SetTextAttribute(state.tk, console.ReadCell(1, 1, 1));

  // 7. The Yes/No choice texts are the dialogs' constants.
  state.swap_name = SwapFileName();

  // 8.
  state.data_directory = DataDirectory(command_tail, state.swap_name, files);
  if (IgnoreOptionGiven(command_tail)) console.PrintLine("Using current Directory for 'TAMBRIX.DAT'");

  // 9.
  InitScreenToolkit(state.tk);

  // 10.
  console.PrintLine("Tambrix(tm) V1.5 Installed.");
  console.PrintLine(kBannerTitle);
  console.PrintLine("Press CTRL+ALT to activate.");

  // 11. The first sleep installs; only the installation can fail out here, since a pop-up keeps
  //     its own failures. Nothing was installed, so the program ends after the report.
  try {
    return ResidentLoop(state);
  } catch (const Failure& failure) {
    EditorPosition unused;
    HandleFailure(state.tk, failure.code, unused);
    return kInstallationFailed;
  }
}

}  // namespace tambrix
