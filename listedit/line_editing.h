#pragma once

#include "listedit/list.h"
#include "listedit/list_window.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// Opens an empty entry n: entries n to capacity - 1 move up one place (the entry at the capacity
// is dropped) and the entry count rises by 1.
void InsertEntry(List& list, int n);
// Removes entry n: the entries after it move down one place, the entry at the capacity becomes
// empty and the entry count falls by 1.
void DeleteEntry(List& list, int n);

// Enter handed back by the field: in insert mode a new empty entry after the current one, in
// overwrite mode the next entry; the cursor goes to column 0 either way.
void NewOrNextEntry(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout);
// Ctrl+Y and Ctrl+D: the current entry leaves the list, or is emptied when it is the only one or
// the last one on the top row.
void RemoveCurrentEntry(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout);

}  // namespace tambrix
