#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/vt_parser.h"
#include "support/sequence_rows.h"
#include "support/visible_bytes.h"

// Last: term.h defines a macro for every capability's name.
#include <term.h>

namespace tambrix {
namespace {

// The entries people run, whose TERM the shell is given: whatever their programs write from them
// must be something the sequence table decides on.
constexpr std::string_view kEntries[] = {
    "xterm-256color", "rxvt-unicode-256color", "xterm-kitty",     "alacritty", "st-256color",
    "foot",           "tmux-256color",         "screen-256color", "linux",     "vte-256color",
};

// String capabilities that are not sequences a program writes to the screen.
struct Exception {
  std::string_view name;
  std::string_view reason;
};
constexpr Exception kExceptions[] = {
    {"acsc", "pairs of line-drawing characters and the bytes that draw them: a map, not a sequence"},
    {"u6", "the form of the cursor position report: what the terminal answers, not what it is sent"},
    {"u8", "the form of the device attributes answer, a pattern tparm has no expansion for"},
    {"xm", "the form of the mouse reports the terminal sends"},
    {"PS", "what the terminal sends before pasted text, as the keys do"},
    {"PE", "what the terminal sends after pasted text"},
};

// Capabilities that open a string which another ends: walked together, a title between them, and
// the end not on its own where the entry has the opening (foot's ends with a lone ST).
struct Opening {
  std::string_view opens;
  std::string_view ends;
};
constexpr Opening kOpenings[] = {{"tsl", "fsl"}, {"TS", "fsl"}};

// Parameters for tparm. Every capability is walked twice, with 1 to 9 and with zeros, so that
// both sides of a condition on its parameters (on and off, for instance) are walked.
constexpr int kParameters = 9;
struct Parameters {
  std::array<long, kParameters> numbers{};
  std::array<const char*, 2> texts{};  // for %s: the capability's parameters are all strings
  std::string_view printed;            // text the expansion prints as text
};
constexpr Parameters kOneToNine{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}};
constexpr Parameters kZeros{};

// Capabilities that 1 to 9 and zeros do not suit: a character or text where a number would be.
struct Sample {
  std::string_view name;
  Parameters parameters;
};
const Sample kSamples[] = {
    // The first parameter is the character repeated, which is printed before the sequence.
    {"rep", {{'x', 3}, {}, "x"}},
    // The final byte of a character set's designation.
    {"S0", {{'0'}, {}, {}}},
    {"Cs", {{}, {"red"}, {}}},
    {"Ms", {{}, {"c", "eA=="}, {}}},
};

// The string capabilities an entry has that a program writes (not the k* keys it reads), with
// the extended ones it defines, by name and as stored.
std::vector<std::pair<std::string, std::string>> OutputCapabilities() {
  std::vector<std::string> names;
  for (int i = 0; strnames[i] != nullptr; ++i) names.emplace_back(strnames[i]);
  const TERMTYPE& type = cur_term->type;
  const int first_string = type.ext_Booleans + type.ext_Numbers;
  for (int i = 0; i < type.ext_Strings; ++i) names.emplace_back(type.ext_Names[first_string + i]);
  std::vector<std::pair<std::string, std::string>> capabilities;
  for (const std::string& name : names) {
    const char* value = tigetstr(name.c_str());
    // A null pointer is a capability the entry lacks, -1 a name that is no string capability.
    if (name.starts_with('k') || value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    capabilities.emplace_back(name, value);
  }
  return capabilities;
}

bool Excepted(std::string_view name) {
  return std::ranges::any_of(kExceptions, [&](const Exception& e) { return e.name == name; });
}

std::vector<Parameters> ParametersOf(std::string_view name) {
  for (const Sample& sample : kSamples) {
    if (sample.name == name) return {sample.parameters};
  }
  return {kOneToNine, kZeros};
}

// The capability expanded as a program would write it, padding ($<5>, $<100/>) removed; nothing
// where tparm cannot expand it.
std::optional<std::string> Expanded(const std::string& value, const Parameters& parameters) {
  const char* expanded = nullptr;
  if (parameters.texts[0] != nullptr) {
    expanded = tparm(value.c_str(), parameters.texts[0], parameters.texts[1]);
  } else {
    const auto& n = parameters.numbers;
    expanded = tparm(value.c_str(), n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
  }
  if (expanded == nullptr) return std::nullopt;
  static const std::regex kPadding(R"(\$<[0-9.]*\*?/?>)");
  return std::regex_replace(std::string(expanded), kPadding, "");
}

// Why `bytes` do not all land in the table's rows, or nothing where they do.
std::string Faults(std::string_view bytes, std::string_view printed) {
  SequenceRows found;
  VtParser parser;
  parser.Feed(bytes, found);
  std::string faults;
  for (const std::string& miss : found.misses) faults += "no row for " + miss + "; ";
  if (found.text != printed) faults += "text \"" + Visible(found.text) + "\"; ";
  if (parser.state() != VtParser::State::kGround) faults += "unfinished; ";
  return faults;
}

TEST(TerminfoCoverage, EveryOutputCapabilityLandsInARow) {
  for (const std::string_view entry : kEntries) {
    int found = 0;
    if (setupterm(std::string(entry).c_str(), -1, &found) != 0 || found != 1) {
      ADD_FAILURE() << entry << ": no such terminfo entry (see the Makefile's PACKAGES)";
      continue;
    }
    const auto capabilities = OutputCapabilities();
    const std::map<std::string, std::string, std::less<>> values(capabilities.begin(), capabilities.end());
    const auto opened = [&](std::string_view name, auto Opening::*side) {
      const auto* opening = std::ranges::find(kOpenings, name, side);
      return opening != std::end(kOpenings) && values.contains(opening->opens) &&
                     values.contains(opening->ends)
                 ? opening
                 : nullptr;
    };
    for (const auto& [name, value] : capabilities) {
      if (Excepted(name) || opened(name, &Opening::ends) != nullptr) continue;
      const Opening* opening = opened(name, &Opening::opens);
      for (const Parameters& parameters : ParametersOf(name)) {
        if (value.find("%s") != std::string::npos && parameters.texts[0] == nullptr) {
          ADD_FAILURE() << entry << " " << name << ": takes text, and kSamples has none for it";
          break;
        }
        std::optional<std::string> bytes = Expanded(value, parameters);
        if (!bytes) {
          ADD_FAILURE() << entry << " " << name << ": tparm cannot expand " << Visible(value);
          continue;
        }
        if (opening != nullptr) *bytes += "title" + values.find(opening->ends)->second;
        const std::string faults = Faults(*bytes, parameters.printed);
        EXPECT_EQ(faults, "") << entry << " " << name << ": " << Visible(*bytes);
      }
    }
    del_curterm(cur_term);
  }
}

}  // namespace
}  // namespace tambrix
