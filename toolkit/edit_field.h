#pragma once

#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace tambrix {

// Edits text in place on one screen row and returns, through exit_key, the first key it does not
// handle itself. The text keeps its length. Zero row, col, norm_attr and edit_attr are replaced
// by their defaults (cursor row, cursor column, 7, norm_attr) and the defaults stored back.
void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::string& exit_key);

// A character the user typed, or a blank the field took in at its end, came from no position.
inline constexpr int kTypedCharacter = -1;

// The same, and where each character of the text came from: `sources` ends up with one number for
// each, the 0-based position it had in the text the field started with, or kTypedCharacter. A
// caller that keeps something for each character (its original text, say) can so follow any
// number of insertions, deletions and overtypes.
void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::vector<int>& sources, std::string& exit_key);

}  // namespace tambrix
