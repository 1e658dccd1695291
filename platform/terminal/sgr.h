#pragma once

#include <string>

#include "platform/terminal/cell.h"

namespace tambrix {

// A number in decimal, as control sequences carry it.
void AppendNumber(std::string& out, int number);

// SGR sequences that take a pen from `from` to `to`. With `reset` they start from the plain style
// (SGR 0) instead, and `from` is not looked at. Without it, attributes that go off are turned off
// one by one. A change of more than 16 parameters goes out in two sequences (many terminals
// keep at most 16), a colour never split between them.
void AppendSgr(const CellStyle& from, const CellStyle& to, bool reset, std::string& out);

}  // namespace tambrix
