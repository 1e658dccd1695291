#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace tambrix {

class DosFiles;
class Pc;
class PrinterPort;
class ResidentServices;

// The command line's one option: "/IGNORE" anywhere in the tail, in any case, keeps the list
// file in the current directory.
bool IgnoreOptionGiven(std::string_view command_tail);

// The directory of the list file, ending with a backslash: the swap file's drive root, or with
// /IGNORE the current directory in DOS form followed by a backslash ("C:\\" in a root).
std::string DataDirectory(std::string_view command_tail, std::string_view swap_name, const DosFiles& files);

// Tambrix from its start to its end: start-up, then the resident loop. The command tail is what
// follows the program's name on its command line. Returns the exit status: 0 when a copy was
// already resident, 1 when the installation failed (after its report), otherwise the status the
// world ends with or the program leaves with. The environment tells the locale's character set.
int RunTambrix(std::string_view command_tail, Pc& pc, DosFiles& files, PrinterPort& printer,
               ResidentServices& services, const Environment& environment);

}  // namespace tambrix
