// Apart from everything else: term.h defines a macro for the name of every capability.
#include "session/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <regex>
#include <string_view>

namespace tambrix::testing_support {
namespace {

// Sample parameters: numbers (below 16 where %x writes one), a character where %c writes one
// (REP's, a character set's final byte), and strings where %s writes one (a clipboard's name
// and data, a colour).
std::string Expand(const char* capability, const std::array<long, 9>& numbers) {
  const std::string_view text = capability;
  std::array<long, 9> parameters = numbers;
  static const char* const kStrings[] = {"c", "dGV4dA=="};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string p = "%p" + std::to_string(i + 1);
    if (text.find(p + "%c") != std::string_view::npos) parameters[i] = 'B';
    // The Linux console's palette takes a colour's number as one hex digit.
    if (text.find(p + "%x") != std::string_view::npos) parameters[i] %= 16;
    if (text.find(p + "%s") != std::string_view::npos) {
      parameters[i] = reinterpret_cast<long>(kStrings[i % 2]);  // tparm takes a string as a long
    }
  }
  const char* expanded =
      text.find('%') == std::string_view::npos
          ? capability
          : tparm(capability, parameters[0], parameters[1], parameters[2], parameters[3], parameters[4],
                  parameters[5], parameters[6], parameters[7], parameters[8]);
  static const std::regex kPadding(R"(\$<[0-9.*/]*>)");
  return std::regex_replace(std::string(expanded != nullptr ? expanded : ""), kPadding, "");
}

}  // namespace

std::vector<TerminfoString> TerminfoStrings(const char* term) {
  std::vector<TerminfoString> strings;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) return strings;
  std::vector<std::string> names;
  for (int i = 0; strnames[i] != nullptr; ++i) names.emplace_back(strnames[i]);
  const TERMTYPE& type = cur_term->type;
  for (int i = 0; i < type.ext_Strings; ++i)
    names.emplace_back(type.ext_Names[type.ext_Booleans + type.ext_Numbers + i]);
  for (const std::string& name : names) {
    if (name.starts_with('k')) continue;
    char* capability = tigetstr(name.c_str());
    if (capability == nullptr || capability == reinterpret_cast<char*>(-1)) continue;
    strings.push_back({name,
                       {Expand(capability, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                        Expand(capability, {200, 150, 100, 60, 30, 16, 12, 10, 0})}});
  }
  del_curterm(cur_term);
  return strings;
}

}  // namespace tambrix::testing_support
