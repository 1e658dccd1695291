#pragma once

#include <string>
#include <string_view>

#include "listedit/list.h"
#include "listedit/list_window.h"
#include "toolkit/screen.h"

namespace tambrix {

// F2's phrase window, searching as the user types: with each character typed or erased the
// editor's window behind it shows the first match from entry 1 on its top row, or the editor as
// it was when the phrase is empty or nothing matches, which the window's bottom edge then says.
// Only the screen follows: the editor's position and the search are the pop-up's business once
// the window ends, and the screen is as it was before F2 whichever way it ends. Returns the
// phrase, or kEscMarker when the window was left with Esc.
std::string AskSearchPhrase(Toolkit& tk, const List& list, const EditorLayout& layout);

// What the window's bottom edge says while nothing matches.
inline constexpr std::string_view kNothingMatches = " Nothing Found ";

// One step of it: `behind` is the screen before F2, `typed` the field's text. Draws what the
// editor's window is to show and returns what the bottom edge is to say.
std::string ShowFirstMatch(Toolkit& tk, const List& list, const EditorLayout& layout,
                           const ScreenImage& behind, std::string_view typed);

}  // namespace tambrix
