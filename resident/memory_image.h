#pragma once

#include <string>
#include <string_view>

#include "resident/program_state.h"

namespace tambrix {

// The program's half of the swap file: what it keeps from start-up for the resident life (the
// swap-file name, the data directory, the toolkit's display segment, the text colour last set,
// the printer's column and whether the locale speaks UTF-8). The register image is not part of
// it: the resident services hand it over.
std::string SaveImage(const ProgramState& state);
// Takes the values back from an image that SaveImage made.
void LoadImage(std::string_view image, ProgramState& state);

}  // namespace tambrix
