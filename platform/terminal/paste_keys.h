#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keystroke.h"

namespace tambrix {

// Pasted text typed on the PC's keyboard: each character that code page 437 has becomes a
// keystroke with scan code 0, a line end (CR, LF or CR LF) becomes Enter, a tab Tab; other
// control characters and characters without a code page 437 form are left out, as no key
// types them. The text may come in pieces cut anywhere, also inside a UTF-8 sequence.
class PasteKeys {
 public:
  std::vector<Keystroke> Feed(std::string_view text);

 private:
  void Character(char32_t ch, std::vector<Keystroke>& out);

  std::string held_;  // the start of a UTF-8 sequence that the piece did not finish
  bool after_cr_ = false;
};

}  // namespace tambrix
