#include "resident/startup.h"

#include "listedit/failure_handler.h"
#include "listedit/list_text.h"
#include "platform/dos_files.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "platform/resident_host.h"
#include "platform/resident_services.h"
#include "resident/carried_swap_name.h"
#include "resident/program_state.h"
#include "resident/resident_loop.h"
#include "resident/titles.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// Ctrl and Alt held together, whatever the Shift keys and the three lock keys: no scan code.
constexpr std::uint8_t kHotShiftMask = shift::kCtrl | shift::kAlt;
constexpr std::uint8_t kHotIgnoreMask =
    shift::kRightShift | shift::kLeftShift | shift::kScrollLock | shift::kNumLock | shift::kCapsLock;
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
               ResidentServices& services, const Environment& environment) {
  ProgramState state{.tk = Toolkit{pc},
                     .files = files,
                     .services = services,
                     .printer = {printer},
                     .utf8_locale = LocaleSpeaksUtf8(environment)};
  Console& console = pc.console();

  services.SetHotKey(kHotShiftMask, 0, kHotIgnoreMask);
  services.SetMultiplexCode(kInstalledTestCode, kInstalledTestCode);

  // A copy already resident on this terminal answers the installed test (and prints its own
  // message there); this one then ends without installing.
  state.regs.ax = state.regs.dx = kInstalledTestCode;
  services.CallInterrupt(kMultiplexInterrupt, state.regs);
  if (state.regs.ax != kInstalledTestCode && state.regs.dx != kInstalledTestCode) return 0;

  // The banner takes the colour of the screen it is printed on.
  SetTextAttribute(state.tk, console.ReadCell(1, 1, 1));

  // The swap file's drive is the one the program file carries (tambcfg patches it); the list file
  // lives in that drive's root unless /IGNORE keeps it in the current folder.
  state.swap_name = SwapFileName();
  state.data_directory = DataDirectory(command_tail, state.swap_name, files);
  if (IgnoreOptionGiven(command_tail)) console.PrintLine("Using current Directory for 'TAMBRIX.DAT'");

  InitScreenToolkit(state.tk);
  console.PrintLine("Tambrix(tm) V1.5 Installed.");
  console.PrintLine(services.host().ReportsModifierKeys() ? kBannerTitle : kBannerTitleWithChord);
  console.PrintLine("Press CTRL+ALT to activate.");
  // A save of the list that a crash cut short is finished now, and said so below the banner.
  files.FinishInterruptedSaveOf(state.ListFilePath());
  for (const std::string& line : files.TakeNotices()) services.host().ReportOnStandardError(line);

  // The first sleep installs. Only the installation can fail out here, since every pop-up handles
  // its own failures; nothing was installed, so the program ends after the report.
  try {
    return ResidentLoop(state);
  } catch (const Failure& failure) {
    HandleFailure(state.tk, failure.code);
    return kInstallationFailed;
  }
}

}  // namespace tambrix
