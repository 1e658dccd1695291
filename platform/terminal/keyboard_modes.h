#pragma once

#include <string_view>

namespace tambrix {

// The keyboard modes we ask of the terminal, and what puts them back. The kitty protocol keeps
// one stack per screen, so these go out after switching to the alternate screen and the restore
// goes out before switching back. Terminals ignore the modes they do not know.
namespace keyboard_modes {

// Kitty keyboard protocol flags: disambiguate (1), report event types (2), report alternate
// keys (4), report all keys as escape codes (8, which also reports modifier keys pressed alone),
// report associated text (16).
inline constexpr int kKittyFlags = 31;
inline constexpr int kKittyReportAllKeys = 8;

// xterm's modifyOtherKeys level 2, bracketed paste, then the kitty push; then the kitty query
// followed by a device attributes request, whose answer arrives even where the query is unknown,
// so the host learns the protocol is missing without waiting for a time-out.
inline constexpr std::string_view kStart =
    "\x1b[>4;2m"
    "\x1b[?2004h"
    "\x1b[>31u"
    "\x1b[?u"
    "\x1b[c";

inline constexpr std::string_view kRestore =
    "\x1b[<u"
    "\x1b[?2004l"
    "\x1b[>4m";

}  // namespace keyboard_modes
}  // namespace tambrix
