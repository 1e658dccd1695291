#pragma once

#include <string>

#include "platform/session/shell_screen.h"
#include "platform/utf8.h"

namespace tambrix {

// Row `row` (1-based) of the shell's screen as UTF-8, a wide character once, without trailing
// blanks.
inline std::string ShellRow(const ShellScreen& screen, int row) {
  std::string text;
  for (const Cell& cell : screen.grid().Row(row - 1)) {
    for (int i = 0; i < kMaxCellChars && cell.width != 0 && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

}  // namespace tambrix
