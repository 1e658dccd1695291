#pragma once

#include <string>

#include "platform/session/shadow_screen.h"
#include "support/cells.h"

namespace tambrix::testing_support {

// The shadow screen's rows as UTF-8, '|' between them, blanks at their ends left out.
inline std::string ShadowRows(const ShadowScreen& screen) {
  std::string rows;
  for (int row = 0; row < screen.rows(); ++row) {
    if (row > 0) rows += '|';
    rows += RowText(screen.grid().Row(row));
  }
  return rows;
}

}  // namespace tambrix::testing_support
