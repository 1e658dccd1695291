#pragma once

#include "listedit/hand_back_key.h"
#include "listedit/list.h"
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
  HandBackKey hand_back = HandBackKey::kCtrlEnter;  // the key the help page names to return text
};

// The list window that the editor and line editing both draw in: each window row shows one entry,
// the first visible entry being current entry - (current row - top row).

int WindowHeight(const EditorLayout& layout);

// Shows entry k cut or padded to the width on a window row in the text attribute; an entry number
// outside 1 to the capacity shows as spaces.
void DrawEntryRow(Toolkit& tk, const List& list, const EditorLayout& layout, int row, int k);
// Entries first..last on the window rows from the top down.
void DrawRows(Toolkit& tk, const List& list, const EditorLayout& layout, int first, int last);

// The status field on the window's bottom edge: the current entry's number and the entry count.
void DrawStatusField(Toolkit& tk, const EditorLayout& layout, int entry, int count);

// The window rows first_row..last_row, in the window's columns, move one line up (down); the freed
// row becomes spaces in the text attribute.
void ScrollWindowUp(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row);
void ScrollWindowDown(Toolkit& tk, const EditorLayout& layout, int first_row, int last_row);

// The cursor keeps its column on a new current entry but never lands beyond the end of its text.
int ColumnOnLine(const List& list, const EditorPosition& pos);

// To the next entry while there is one, scrolling at the bottom row; the cursor column follows.
void MoveDown(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout);

}  // namespace tambrix
