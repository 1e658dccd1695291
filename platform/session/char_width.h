#pragma once

namespace tambrix {

// The columns a character takes in the shell's terminal, with wcwidth's semantics over Unicode
// 14.0's data: 2 for East Asian Wide and Fullwidth characters (emoji in their own presentation
// among them) and the unassigned rest of planes 2 and 3; 0 for combining and enclosing marks,
// format characters (but the soft hyphen), the Hangul medial and final jamo and the zero width
// space, which join the character before them; 1 for everything else, private use included (as
// the powerline glyphs are drawn). Controls never reach here: the parser keeps them from text.
int CharWidth(char32_t ch);

}  // namespace tambrix
