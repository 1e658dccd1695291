/*
 * Answers --help and --version before the program does anything else.
 */
#include "platform/information_options.h"

#include <string_view>

namespace tambrix {

std::optional<int> AnswerInformationOption(std::span<char* const> arguments,
                                           const ProgramInformation& program, std::FILE* out) {
  for (const char* argument : arguments) {
    const std::string_view option(argument);
    if (option == "--help") {
      std::fwrite(program.usage.data(), 1, program.usage.size(), out);
    } else if (option == "--version") {
      std::fprintf(out, "%.*s %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
                   static_cast<int>(TambrixVersion().size()), TambrixVersion().data());
    } else {
      // Other arguments are passed over, so only the first information option found is answered.
      continue;
    }
    // Status 1 when the output cannot be flushed or the stream shows an error.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
  }
  return std::nullopt;
}

std::string_view TambrixVersion() { return TAMBRIX_VERSION; }

}  // namespace tambrix
