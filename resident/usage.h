#pragma once

#include <string_view>

namespace tambrix {

// What `tambrix --help` prints: a short usage, with the manual page for the rest.
inline constexpr std::string_view kTambrixUsage =
    R"(Usage: tambrix [/IGNORE]
       tambrix --help | --version

Runs your shell ($SHELL, else /bin/sh) in your terminal, at its size and as it would run without
tambrix, with Tambrix resident over it: the hot key opens an 80 x 25 PC-style pop-up around the
cursor, with a list of one-line entries to browse, edit, search, sort and print, whose chosen
entry is typed back into the shell. When the shell exits, tambrix exits with its status.

Hot keys, while the shell runs:
  Ctrl+Alt+Space                 pop up (every terminal)
  Ctrl and Alt, released alone   pop up (kitty keyboard protocol, Linux console)
  Shift+PgUp/PgDn, Shift+Up/Down page through the shell's scrollback
In the pop-up: F1 shows the keys; Ctrl+Enter (Ctrl+J where the terminal cannot tell Ctrl+Enter
from Enter) saves and types the entry into the shell; Alt+X saves; Esc leaves without saving;
F10 unloads.

Options:
  /IGNORE    keep the list in the current directory, not on the swap drive
  --help     print this and exit
  --version  print the version and exit

Environment:
  SHELL                        the shell to run
  TAMBRIX_DRIVE_C ... _Y       the host folder of a drive letter
  XDG_DATA_HOME                where the default drive C: lives (~/.local/share)
  XDG_RUNTIME_DIR              where the session's socket lives (else TMPDIR, else /tmp)
  XDG_STATE_HOME               where recovery files of interrupted saves go (~/.local/state)
  TAMBRIX_LPT1                 the printer: a file, a device, or |command
  COLORTERM=truecolor|24bit    the exact CGA colours
  NO_COLOR                     the monochrome adapter
  TAMBRIX_SOCKET               set by tambrix for its shell
  TAMBRIX_TRACE                a file for a trace of tambrix's decisions, for a bug report

The list is tambrix.dat in the swap drive's root: drive C: is
${XDG_DATA_HOME:-~/.local/share}/tambrix/drive_c unless TAMBRIX_DRIVE_C names another
folder (tambcfg changes the swap drive). See tambrix(1).
)";

}  // namespace tambrix
