#pragma once

#include <string>
#include <vector>

namespace tambrix::testing_support {

// A string capability of a terminfo entry as programs write it: expanded with sample
// parameters (twice, with small and with large numbers), its padding ($<...>) removed.
struct TerminfoString {
  std::string name;
  std::vector<std::string> expansions;
};

// Every string capability of the entry `term` (the standard ones and the extended ones it has),
// but the input keys (k...). Empty where there is no such entry. Read through libtinfo, whose
// terminal it leaves as it found it (none).
std::vector<TerminfoString> TerminfoStrings(const char* term);

}  // namespace tambrix::testing_support
