#pragma once

#include "listedit/list.h"
#include "listedit/print_listing.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// Where and how the editor draws its window.
struct EditorLayout {
  int text_attr = 0x1F;
  int current_attr = 0x70;
  int left = 2;
  int width = 78;
  int top = 3;
  int bottom = 19;
  int frame_attr = 0x1E;
  bool frame = true;
  bool shadow = false;
};

// Exit codes of EditList.
namespace exit_code {
inline constexpr int kCtrlEnter = 10;
inline constexpr int kEsc = 27;
inline constexpr int kAltX = 45;
inline constexpr int kAltN = 49;
inline constexpr int kF2 = 60;
inline constexpr int kF3 = 61;
inline constexpr int kF10 = 68;
}  // namespace exit_code

// The full-screen list editor. Runs until one of the exit keys and returns its exit code; the
// position and the list (with its entry count) are updated in place.
int EditList(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout,
             PrinterChannel& printer);

// Window pieces that line editing shares with the editor.
// Shows entry k cut or padded to the width on a window row in the text attribute; an entry number
// beyond the capacity shows as spaces.
void DrawEntryRow(Toolkit& tk, const List& list, const EditorLayout& layout, int row, int k);
// The window rows first_row..last_row, in the window's columns, move one line up (down); the freed
// row becomes spaces in the text attribute.
void ScrollWindowUp(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row);
void ScrollWindowDown(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row);
// To the next entry while there is one, scrolling at the bottom row; the cursor column follows.
void MoveDown(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout);

}  // namespace tambrix
