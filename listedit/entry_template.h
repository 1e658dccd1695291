#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tambrix {

// An entry can take values when it is handed back: "{{name}}" and "{{name=default}}" stand for
// a value the user gives then, so one entry serves where the list would otherwise hold a
// near-copy for every host or branch. A name is an ASCII letter followed by ASCII letters, digits,
// "_" or "-", and case counts; a default runs to the first "}}" and may hold "//", which there
// starts no comment. Anything else in double braces ("{{.State}}", "{{ x }}") is plain text, and
// "\{{" is a plain "{{" (typed without the backslash). The syntax is ASCII, so it reads the same
// in code page 437 and in UTF-8 text, whose other characters never hold an ASCII byte.

// A value to ask for: its name and its default, in the entry's own encoding.
struct Placeholder {
  std::string name;
  std::string default_value;
  friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

// A run of the entry's own text ("|" still meaning Enter), or where the value of
// placeholders[placeholder] goes.
struct TemplatePiece {
  std::string text;
  int placeholder = -1;
  friend bool operator==(const TemplatePiece&, const TemplatePiece&) = default;
};

// The part of an entry that the hand-back types: the text before the comment (without its
// trailing blanks when there is one), as pieces.
struct EntryTemplate {
  std::vector<TemplatePiece> pieces;
  // Each name once, in the order of its first appearance, with the default given there.
  std::vector<Placeholder> placeholders;
};

EntryTemplate ParseEntryTemplate(std::string_view entry);

// Where the entry's comment starts: its first "//" outside a placeholder; npos when it has none.
std::size_t CommentStart(std::string_view entry);

}  // namespace tambrix
