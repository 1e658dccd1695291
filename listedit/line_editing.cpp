#include "listedit/line_editing.h"

#include <algorithm>
#include <iterator>

#include "listedit/dialogs.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

auto EntryAt(List& list, int n) { return std::next(list.entries.begin(), n); }

// Deletes entry n, which is shown on the window row `row`, and brings up the entry that now
// belongs on the bottom row.
void DeleteShownEntry(Toolkit& tk, List& list, int n, int row, const EditorLayout& layout) {
  DeleteEntry(list, n);
  ScrollWindowUp(tk, layout, row, layout.bottom);
  const int k = n + (layout.bottom - row);
  if (k <= list.count) DrawEntryRow(tk, list, layout, layout.bottom, k);
}

}  // namespace

void InsertEntry(List& list, int n) {
  std::rotate(EntryAt(list, n), EntryAt(list, list.capacity), EntryAt(list, list.capacity + 1));
  list.At(n) = {};
  ++list.count;
}

void DeleteEntry(List& list, int n) {
  std::rotate(EntryAt(list, n), EntryAt(list, n + 1), EntryAt(list, list.capacity + 1));
  list.At(list.capacity) = {};
  --list.count;
}

void NewOrNextEntry(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout) {
  if (!IsInsertOn(tk)) {
    MoveDown(tk, list, pos, layout);
    pos.column = 0;
    return;
  }
  // A full list has no room for a new entry (nor has the entry at the capacity a number after it):
  // opening one would push the last entry out of the list. So nothing opens and the alert says
  // so. The cursor stays on this entry, in column 0 as after every Enter, rather than moving to
  // the next one, where text typed on past the last column would be inserted into an entry the
  // user never meant to change.
  if (list.count >= list.capacity || pos.entry >= list.capacity) {
    AlertTone(tk);
    pos.column = 0;
    return;
  }
  const int n = pos.entry;
  const int r = pos.row;
  pos.entry = n + 1;
  if (r < layout.bottom) {
    pos.row = r + 1;
    InsertEntry(list, n + 1);
    ScrollWindowDown(tk, layout, r + 1, layout.bottom);
  } else {
    ScrollWindowUp(tk, layout, layout.top, layout.bottom);
    InsertEntry(list, n + 1);
  }
  pos.column = 0;
}

void RemoveCurrentEntry(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout) {
  const int n = pos.entry;
  const int r = pos.row;
  const int c = list.count;
  if (n == c && r > layout.top) {
    DeleteShownEntry(tk, list, n, r, layout);
    pos.row = r - 1;
    pos.entry = n - 1;
  } else if (n < c && c > 1) {
    DeleteShownEntry(tk, list, n, r, layout);
  } else {
    list.At(n) = {};
  }
  pos.column = 0;
}

}  // namespace tambrix
