#pragma once

#include <string>

#include "platform/session/shadow_screen.h"
#include "support/cells.h"

namespace tambrix {

// Row `row` (1-based) of the shell's screen as UTF-8, a wide character once, without trailing
// blanks.
inline std::string ShellRow(const ShadowScreen& screen, int row) {
  return testing_support::RowText(screen.grid().Row(row - 1));
}

}  // namespace tambrix
