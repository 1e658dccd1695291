#pragma once

#include <optional>
#include <string>

#include "toolkit/toolkit.h"

namespace tambrix {

// Frame styles 0-13 choose a frame's line-drawing pieces; the named ones are those the programs draw.
enum FrameStyle : int {
  kBlankFrame = 0,  // blanks in the frame attribute: a plain filled box
  kSingleLineFrame = 1,
};

// A shadow is the window's outline moved one row down and two columns to one side. A solid shadow
// blanks its cells to black; a dimming one keeps their characters in dark grey. Any other value
// draws no shadow.
enum ShadowKind : int {
  kNoShadow = 0,
  kSolidLeftShadow = 1,
  kSolidRightShadow = 2,
  kDimLeftShadow = 3,
  kDimRightShadow = 4,
};

// The seven one-character pieces of a frame, one edge piece serving both sides.
struct FramePieceSet {
  std::string top_left, top, top_right, side, bottom_left, bottom, bottom_right;
  friend bool operator==(const FramePieceSet&, const FramePieceSet&) = default;
};

// The pieces of a frame style 0-13; nothing for a style outside that range.
std::optional<FramePieceSet> FramePieces(int style);

void DrawWindow(Toolkit& tk, int row, int col, int height, int width, int frame_style, int shadow_kind,
                int frame_attr, int fill_attr);

}  // namespace tambrix
