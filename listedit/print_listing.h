#pragma once

#include "listedit/list.h"
#include "toolkit/toolkit.h"

namespace tambrix {

class Printer;

// LPT1 as the listing sees it: the port and the column counter, which outlives one listing.
struct PrinterChannel {
  Printer& port;
  int column = 0;
};

// Asks, then prints entries 1 to the entry count. A printer fault throws its Failure.
void PrintListing(Toolkit& tk, const List& list, PrinterChannel& printer);

}  // namespace tambrix
