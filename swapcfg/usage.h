#pragma once

#include <string_view>

namespace tambrix {

// What `tambcfg --help` prints: a short usage, with the manual page for the rest.
inline constexpr std::string_view kTambcfgUsage =
    R"(Usage: tambcfg
       tambcfg --help | --version

Writes another swap drive into the tambrix program file in the current directory (TAMBRIX.EXE,
else tambrix, in any case): tambrix keeps its swap file, and its list tambrix.dat, in that
drive's root. A tambrix already running keeps its drive; the next start takes up the new one.

Keys:
  C ... Z   choose the swap drive
  Y         write it into the program file, at the confirmation
  Esc       leave the file unchanged, at the confirmation
  other     ask for the drive again, at the confirmation
  any key   ends tambcfg once the result is shown

Options:
  --help     print this and exit
  --version  print the version and exit

Environment:
  COLORTERM=truecolor|24bit    the exact CGA colours
  NO_COLOR                     the monochrome adapter

Drive letters are the host folders tambrix(1) describes: C: is
${XDG_DATA_HOME:-~/.local/share}/tambrix/drive_c unless TAMBRIX_DRIVE_C names another
folder. See tambcfg(1).
)";

}  // namespace tambrix
