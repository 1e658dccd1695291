#pragma once

#include <string>

#include "platform/session/vt_parser.h"
#include "platform/terminal/cell.h"

namespace tambrix {

// SGR as the shell writes it: `sgr`'s parameters applied to `pen` in order, and the sequence the
// terminal is given for it appended to `out`: every parameter group Tambrix knows, as it was
// parsed (';' or ':' forms alike, numbers bounded), in sequences of at most 16 parameters, which
// every terminal keeps. Unknown groups (fonts, fraktur, malformed colours) change nothing and are
// not passed; an SGR left with none is not passed at all, since an empty one is a reset. Overline
// and the underline colour are passed for the terminal to draw but not kept in the pen.
void ApplyGraphicRendition(const VtSequence& sgr, CellStyle& pen, std::string& out);

// The SGR parameters that make `pen` from the default one, after a 0: "0;1;38;5;208", as a
// status report (DECRQSS) gives them.
void AppendPenParameters(const CellStyle& pen, std::string& out);

}  // namespace tambrix
