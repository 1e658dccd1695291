#include "listedit/editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "listedit/entry_clipboard.h"
#include "listedit/help.h"
#include "listedit/line_editing.h"
#include "listedit/list_file.h"
#include "listedit/list_text.h"
#include "listedit/list_window.h"
#include "toolkit/edit_field.h"
#include "toolkit/frames.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

std::string FitToWidth(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void MoveUp(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout) {
  if (pos.row > layout.top) {
    --pos.row;
    --pos.entry;
  } else if (pos.entry > 1) {
    --pos.entry;
    ScrollWindowDown(tk, layout, layout.top, layout.bottom);
  } else {
    return;
  }
  pos.column = ColumnOnLine(list, pos);
}

void PageUp(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout) {
  if (pos.row > layout.top) {
    pos.entry -= pos.row - layout.top;
    pos.row = layout.top;
    return;
  }
  const int h = WindowHeight(layout);
  pos.entry = std::max(pos.entry - h, 1);
  DrawRows(tk, list, layout, pos.entry, pos.entry + h - 1);
}

void PageDown(Toolkit& tk, const List& list, EditorPosition& pos, const EditorLayout& layout) {
  const int h = WindowHeight(layout);
  EditorPosition to = pos;
  if (pos.row < layout.bottom) {
    const int b = pos.entry + layout.bottom - pos.row;
    if (b <= list.count) {
      to.entry = b;
      to.row = layout.bottom;
    } else {
      to.row += list.count - pos.entry;
      to.entry = list.count;
    }
  } else {
    to.entry = std::min(pos.entry + h, list.count);
  }
  // A current entry past the count (an emptied or new last line after a fresh count) sends the
  // move backwards. Where that would put the current row above the window or show entry numbers
  // below 1 there is nothing to page to.
  if (to.row < layout.top || to.entry - (to.row - layout.top) < 1) return;
  const bool from_bottom_row = pos.row == layout.bottom;
  pos = to;
  if (from_bottom_row) DrawRows(tk, list, layout, pos.entry - h + 1, pos.entry);
}

// Alt+C, and Ctrl+Insert as the common user interface has it.
bool IsCopyKey(const std::string& key) {
  return IsExtendedKey(key) && (KeyCode(key) == keys::kAltC || KeyCode(key) == keys::kCtrlIns);
}

void Help(Toolkit& tk, HandBackKey hand_back) {
  const ScreenImage image = SaveScreen(tk);
  ShowHelp(tk, hand_back);
  RestoreScreen(tk, image);
}

// Carries out one key handed back by the field; returns the exit code it stands for, or 0.
int Dispatch(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout,
             PrinterChannel& printer, const std::string& key) {
  const int code = KeyCode(key);
  if (IsExtendedKey(key)) {
    switch (code) {
      case keys::kUp: MoveUp(tk, list, pos, layout); return 0;
      case keys::kDown: MoveDown(tk, list, pos, layout); return 0;
      case keys::kPgUp: PageUp(tk, list, pos, layout); return 0;
      case keys::kPgDn: PageDown(tk, list, pos, layout); return 0;
      case keys::kLeft: pos.column = 0; return 0;
      // A word move past the last word leaves the field beyond its end; there, as after Right, the
      // cursor stays on the last column rather than off the window, where typing would be lost.
      case keys::kRight:
      case keys::kCtrlRight: pos.column = layout.width - 1; return 0;
      case keys::kF1: Help(tk, layout.hand_back); return 0;
      case keys::kF9: PrintListing(tk, list, printer); return 0;
      case keys::kF2: return exit_code::kF2;
      case keys::kF3: return exit_code::kF3;
      case keys::kAltX: return exit_code::kAltX;
      case keys::kAltN: return exit_code::kAltN;
      case keys::kF10: return exit_code::kF10;
      default: return 0;
    }
  }
  switch (code) {
    case keys::kTab:
      if (pos.column + 5 < layout.width) pos.column += 5;
      return 0;
    case keys::kEnter: NewOrNextEntry(tk, list, pos, layout); return 0;
    case keys::kCtrlY:
    case keys::kCtrlD: RemoveCurrentEntry(tk, list, pos, layout); return 0;
    case keys::kCtrlEnter: return exit_code::kCtrlEnter;
    case keys::kEsc: return exit_code::kEsc;
    default: return 0;
  }
}

}  // namespace

int EditList(Toolkit& tk, List& list, EditorPosition& pos, const EditorLayout& layout,
             PrinterChannel& printer) {
  const int last_col = layout.left + layout.width - 1;
  const bool frame =
      layout.frame && last_col <= 79 && layout.left >= 2 && layout.top >= 2 && layout.bottom <= 23;
  const bool shadow = layout.shadow && last_col <= 77;
  const bool on_top_row = pos.row == layout.top;
  if (frame && on_top_row) {
    DrawWindow(tk, layout.top - 1, layout.left - 1, WindowHeight(layout) + 2, layout.width + 2,
               kSingleLineFrame, shadow ? kDimRightShadow : kNoShadow, layout.frame_attr, layout.text_attr);
  }
  list.count = CountEntries(list);
  SetInsertOn(tk);
  if (on_top_row) DrawRows(tk, list, layout, pos.entry, pos.entry + WindowHeight(layout) - 1);

  bool copied = false;  // the last key copied the entry: the status field says so until the next
  for (;;) {
    if (copied) {
      WriteTextAt(tk, layout.bottom + 1, layout.left, kCopiedNote, layout.frame_attr, tk.segment);
    } else {
      DrawStatusField(tk, layout, pos.entry, list.count);
    }
    ListEntry& entry = list.At(pos.entry);
    const std::string& text = entry.text;
    // The field edits what the row shows. An entry longer than that keeps its whole text, and an
    // entry its original, until the user changes what is shown: then the text is what the field
    // holds, cut for good, and the original follows it character by character.
    const std::string shown =
        FitToWidth(text.substr(0, static_cast<std::size_t>(layout.width)), layout.width);
    std::string field = shown;
    int row = pos.row;
    int col = layout.left;
    int norm_attr = layout.text_attr;
    int edit_attr = layout.current_attr;
    std::string key;
    std::vector<int> sources;
    EditField(tk, row, col, pos.column, norm_attr, edit_attr, field, sources, key);
    if (text.size() <= shown.size() || field != shown)
      ReplaceEntryText(entry, WithoutTrailingBlanks(field), sources);
    // Text typed into a line past the count (one emptied or opened before a fresh count) makes it
    // a line again, so that saving keeps it.
    if (!text.empty() && pos.entry > list.count) list.count = pos.entry;

    copied = IsCopyKey(key);
    if (copied) CopyEntryToClipboard(tk, list, pos.entry);
    const int exit = Dispatch(tk, list, pos, layout, printer, key);
    if (exit != 0) return exit;
  }
}

}  // namespace tambrix
