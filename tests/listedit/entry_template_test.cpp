#include "listedit/entry_template.h"

#include <gtest/gtest.h>

namespace tambrix {
namespace {

// A piece as the table writes it: text, or "#n" for the value of placeholder n.
std::vector<TemplatePiece> Pieces(std::initializer_list<std::string_view> written) {
  std::vector<TemplatePiece> pieces;
  for (std::string_view w : written) {
    pieces.push_back(w.starts_with('#') ? TemplatePiece{"", w[1] - '0'} : TemplatePiece{std::string(w), -1});
  }
  return pieces;
}

TEST(EntryTemplateTest, PlaceholdersDefaultsEscapesAndComments) {
  struct Case {
    std::string entry;
    std::vector<TemplatePiece> pieces;
    std::vector<Placeholder> placeholders;
  };
  const std::vector<Case> cases = {
      {"ls -l", Pieces({"ls -l"}), {}},
      {"echo hi   ", Pieces({"echo hi   "}), {}},  // no comment: trailing blanks stay
      {"ssh {{host}}", Pieces({"ssh ", "#0"}), {{"host", ""}}},
      {"git checkout -b {{branch=main}} && git push -u origin {{branch}}",
       Pieces({"git checkout -b ", "#0", " && git push -u origin ", "#0"}),
       {{"branch", "main"}}},
      // A repeated name keeps the default of its first appearance; names are case-sensitive.
      {"{{a=1}}{{A}}{{a=2}}", Pieces({"#0", "#1", "#0"}), {{"a", "1"}, {"A", ""}}},
      {"cp {{from}} {{to-dir_2=/tmp}}",
       Pieces({"cp ", "#0", " ", "#1"}),
       {{"from", ""}, {"to-dir_2", "/tmp"}}},
      // "//" before a placeholder starts the comment, with the blanks before it; inside a default
      // it is part of the default.
      {"ls  // {{dir}}", Pieces({"ls"}), {}},
      {"curl {{url=https://example.org}} // fetch",
       Pieces({"curl ", "#0"}),
       {{"url", "https://example.org"}}},
      {"{{x}}  // c", Pieces({"#0"}), {{"x", ""}}},
      // Braces that make no placeholder are text, and so is the "//" inside them.
      {"docker ps --format '{{.State}}'", Pieces({"docker ps --format '{{.State}}'"}), {}},
      {"{{ x }} {{1a}} {{a b}} {{}} {{a=open", Pieces({"{{ x }} {{1a}} {{a b}} {{}} {{a=open"}), {}},
      {"{{a b//c}}", Pieces({"{{a b"}), {}},
      {"{{{x}}}", Pieces({"{", "#0", "}"}), {{"x", ""}}},
      // "\{{" is a plain "{{", typed without its backslash.
      {"echo \\{{x}} {{y}}", Pieces({"echo {{x}} ", "#0"}), {{"y", ""}}},
      {"{{x=}}", Pieces({"#0"}), {{"x", ""}}},
      // UTF-8 text around and inside: its bytes are never ASCII, so they pass as they are.
      {"echo \xC5\x82{{miasto=\xC5\x81\xC3\xB3"
       "d\xC5\xBA}}\xE2\x82\xAC",
       Pieces({"echo \xC5\x82", "#0", "\xE2\x82\xAC"}),
       {{"miasto",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"}}},
  };
  for (const Case& c : cases) {
    const EntryTemplate parsed = ParseEntryTemplate(c.entry);
    EXPECT_EQ(parsed.pieces, c.pieces) << c.entry;
    EXPECT_EQ(parsed.placeholders, c.placeholders) << c.entry;
  }
}

TEST(EntryTemplateTest, TheCommentIsTheFirstDoubleSlashOutsideAPlaceholder) {
  EXPECT_EQ(CommentStart("ls // x"), 3u);
  EXPECT_EQ(CommentStart("{{u=a//b}} // x"), 11u);
  EXPECT_EQ(CommentStart("{{u=a//b"), 5u) << "no closing braces: no placeholder";
  EXPECT_EQ(CommentStart("{{u=a//b}}"), std::string::npos);
}

}  // namespace
}  // namespace tambrix
