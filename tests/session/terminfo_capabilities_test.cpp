#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/session/vt_parser.h"
#include "session/terminfo_strings.h"
#include "support/sequence_rows.h"

namespace tambrix {
namespace {

// The entries of the terminals people run, which the shell's programs write for.
constexpr const char* kTerms[] = {
    "xterm-256color", "rxvt-unicode-256color", "xterm-kitty",     "alacritty", "st-256color",
    "foot",           "tmux-256color",         "screen-256color", "linux",     "vte-256color"};

// Capabilities that are not something a program writes to the terminal.
const std::map<std::string, std::string> kNotSequences = {
    {"acsc", "the pairs of the line-drawing characters, a table, not a sequence"},
    {"u6", "the form of the terminal's cursor report, which the library reads"},
    {"u8", "the form of the terminal's device attributes, which the library reads"},
    {"xm", "the form of the terminal's mouse reports, which the library reads"},
    {"PS", "what the terminal sends before a paste"},
    {"PE", "what the terminal sends after a paste"},
    {"tsl", "begins a title that fsl ends: walked together"},
    {"TS", "begins a title that fsl ends: walked together"},
    {"fsl", "ends a title that tsl begins: walked together"},
};

// Every output string capability of the ten entries lands in rows of the sequence table, whole:
// no byte of it is taken for text or left waiting as an unfinished sequence.
TEST(TerminfoCapabilities, EveryOutputStringLandsInARowOfTheTable) {
  for (const char* term : kTerms) {
    SCOPED_TRACE(term);
    const std::vector<testing_support::TerminfoString> strings = testing_support::TerminfoStrings(term);
    ASSERT_FALSE(strings.empty()) << "no terminfo entry: install ncurses-term, kitty-terminfo, foot-terminfo";
    std::string title_start;
    std::string title_end;
    for (const testing_support::TerminfoString& capability : strings) {
      if (capability.name == "tsl") title_start = capability.expansions[0];
      if (capability.name == "fsl") title_end = capability.expansions[0];
      if (kNotSequences.contains(capability.name)) continue;
      for (const std::string& bytes : capability.expansions) {
        if (bytes.empty()) continue;  // an entry may leave a capability empty (enacs)
        VtParser parser;
        testing_support::SequenceRows rows;
        parser.Feed(bytes, rows);
        EXPECT_TRUE(rows.unmatched.empty()) << capability.name << ": " << rows.unmatched.front();
        EXPECT_EQ(parser.state(), VtParser::State::kGround) << capability.name;
        // REP writes the character it repeats.
        EXPECT_EQ(rows.text, capability.name == "rep" ? "B" : "") << capability.name;
      }
    }
    if (title_start.empty()) continue;
    VtParser parser;
    testing_support::SequenceRows rows;
    parser.Feed(title_start + "a title" + title_end, rows);
    EXPECT_TRUE(rows.unmatched.empty());
    EXPECT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.text, "");
  }
}

}  // namespace
}  // namespace tambrix
