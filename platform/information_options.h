#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace tambrix {

// What a Linux user types first: --help prints the program's usage and --version its name and
// version, on standard output and with no terminal needed, and the program ends with status 0.
// Every other argument keeps the meaning the program gives it.
struct ProgramInformation {
  std::string_view name;   // "tambrix"
  std::string_view usage;  // the whole --help text, ending with a newline
};

// The first --help or --version among `arguments` (the program's name not included), answered
// on `out`: the exit status. Nothing when neither was given.
std::optional<int> AnswerInformationOption(std::span<char* const> arguments,
                                           const ProgramInformation& program, std::FILE* out);

// The version both programs carry.
std::string_view TambrixVersion();

}  // namespace tambrix
