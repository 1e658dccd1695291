#pragma once

#include <functional>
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

// Told the text after every key that changed it, before the field shows it again, so that a
// caller can act on what is typed as it is typed. It may draw anywhere but on the field's cells;
// the field then writes in its edit attribute again.
using FieldEdited = std::function<void(const std::string& text)>;

// The same as the first form, telling `edited` of every change.
void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::string& exit_key, const FieldEdited& edited);

}  // namespace tambrix
