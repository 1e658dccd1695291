#pragma once

#include <string>

#include "toolkit/toolkit.h"

namespace tambrix {

// Edits text in place on one screen row and returns, through exit_key, the first key it does not
// handle itself. The text keeps its length. Zero row, col, norm_attr and edit_attr are replaced
// by their defaults (cursor row, cursor column, 7, norm_attr) and the defaults stored back.
void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::string& exit_key);

}  // namespace tambrix
