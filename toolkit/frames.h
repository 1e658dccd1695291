#pragma once

#include <string>

#include "toolkit/toolkit.h"

namespace tambrix {

// The seven one-character pieces of a frame style 0-13; a style outside that range leaves the
// outputs unchanged.
void FramePieces(int style, std::string& top_left, std::string& top, std::string& top_right,
                 std::string& side, std::string& bottom_left, std::string& bottom, std::string& bottom_right);

// Shadow kinds: 0 none, 1 solid left, 2 solid right, 3 dimming left, 4 dimming right.
void DrawWindow(Toolkit& tk, int row, int col, int height, int width, int frame_style, int shadow_kind,
                int frame_attr, int fill_attr);

}  // namespace tambrix
