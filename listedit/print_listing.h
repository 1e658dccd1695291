#pragma once

#include "listedit/list.h"
#include "toolkit/toolkit.h"

namespace tambrix {

class PrinterPort;

// LPT1 as the listing sees it: the port (the host's Printer, or a test's own) and the column
// counter, which outlives one listing.
struct PrinterChannel {
  PrinterPort& port;
  int column = 0;
};

// Asks, then prints entries 1 to the entry count (in the list file's encoding, see list_text.h)
// and ends the printer job. A printer fault throws its Failure.
void PrintListing(Toolkit& tk, const List& list, PrinterChannel& printer);

}  // namespace tambrix
