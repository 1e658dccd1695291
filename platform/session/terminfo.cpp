#include "platform/session/terminfo.h"

#include <cstdint>

// Last: term.h defines a macro for every capability's name.
#include <term.h>

namespace tambrix {

std::optional<TerminfoStrings> ReadTerminfoStrings(const std::string& term,
                                                   std::span<const std::string> names) {
  // An empty name would make libtinfo read TERM from this process's environment.
  if (term.empty()) return std::nullopt;
  int found = 0;
  // No file descriptor: libtinfo then leaves every terminal's settings alone.
  if (setupterm(term.c_str(), -1, &found) != 0 || found != 1) return std::nullopt;
  TerminfoStrings strings;
  for (const std::string& name : names) {
    const char* value = tigetstr(name.c_str());
    // A null pointer is a capability the entry lacks, -1 a name that is no string capability.
    if (value != nullptr && reinterpret_cast<std::intptr_t>(value) != -1) strings.emplace(name, value);
  }
  // libtinfo keeps the entry as its current terminal; let go at once, nothing of it outlives this
  // read.
  del_curterm(cur_term);
  return strings;
}

}  // namespace tambrix
