#include "toolkit/edit_field.h"

#include <numeric>

#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// Character number n (1-based) of the text is a blank; positions off the text are not.
bool BlankAt(const std::string& text, int n) {
  return n >= 1 && n <= static_cast<int>(text.size()) && text[static_cast<std::size_t>(n - 1)] == ' ';
}

struct Field {
  std::string& text;
  std::vector<int>& sources;  // where each character of text came from
  int& offset;
  int width;

  // Removes character number n and pads at the end, so the field keeps its width.
  void RemoveChar(int n) {
    if (n < 1 || n > static_cast<int>(text.size())) return;
    text = DeleteCharAt(text, n) + ' ';
    sources.erase(sources.begin() + n - 1);
    sources.push_back(kTypedCharacter);
  }

  // A typed character at the cursor: pushed in, the last one falling off the end, or over the
  // character there.
  void Type(char c, bool insert) {
    const auto at = static_cast<std::size_t>(offset);
    if (insert) {
      text = InsertTextAt(text, std::string(1, c), offset);
      text.pop_back();
      sources.insert(sources.begin() + offset, kTypedCharacter);
      sources.pop_back();
    } else {
      text[at] = c;
      sources[at] = kTypedCharacter;
    }
  }

  void WordLeft() {
    if (offset == 0) return;
    int n = offset;
    while (n >= 1 && !BlankAt(text, n)) --n;
    offset = n >= 1 ? n - 1 : 0;
  }

  // False when no blank follows: the cursor then leaves the field on the right.
  bool WordRight() {
    if (BlankAt(text, offset + 1)) ++offset;
    for (int n = offset + 1; n <= width; ++n) {
      if (BlankAt(text, n)) {
        offset = n - 1;
        return true;
      }
    }
    offset = width + 1;
    return false;
  }

  void DeleteWordLeft() {
    if (offset == 0) return;
    int n = offset;
    while (n >= 1 && !BlankAt(text, n)) RemoveChar(n--);
    offset = n;
    if (offset > 0) RemoveChar(offset--);
  }

  // False when the cursor is on (or past) the last cell: the field then ends.
  bool DeleteWordRight() {
    if (offset + 1 >= width) return false;
    RemoveChar(offset + 1);
    for (int i = 0; i < width - offset + 1 && !BlankAt(text, offset + 1); ++i) RemoveChar(offset + 1);
    RemoveChar(offset + 1);
    return true;
  }

  int LastNonBlank() const {
    const auto at = text.find_last_not_of(' ');
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
};

// Every form of the field: `edited` may be empty.
void Edit(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr, std::string& text,
          std::vector<int>& sources, std::string& exit_key, const FieldEdited& edited) {
  sources.resize(text.size());
  std::iota(sources.begin(), sources.end(), 0);
  Console& con = tk.console();
  const int saved_row = con.CursorRow();
  const int saved_col = con.CursorColumn();
  if (row == 0) row = saved_row;
  if (col == 0) col = saved_col;
  if (norm_attr == 0) norm_attr = 7;
  if (edit_attr == 0) edit_attr = norm_attr;

  const int width = static_cast<int>(text.size());
  if (width == 0 || col + width > 81) return;

  SetTextAttribute(tk, edit_attr);
  bool insert = IsInsertOn(tk);
  const int normal_start = CursorStartLine(tk);
  const int shape_end = CursorEndLine(tk);
  // A start line above the top of the cell leaves the shape as it is.
  const int insert_start = normal_start - 2 >= 0 ? normal_start - 2 : normal_start;
  con.Locate(row, col);
  con.ShowCursor(false);
  con.Print(std::string(static_cast<std::size_t>(width), ' '));

  Field field{text, sources, offset, width};
  std::string key;
  std::string told = text;
  for (;;) {
    if (edited && text != told) {
      told = text;
      edited(text);
      SetTextAttribute(tk, edit_attr);
    }
    con.Locate(row, col);
    con.ShowCursor(false);
    con.Print(text);
    con.Locate(row, col + offset);
    con.ShowCursor(true);
    con.SetCursorShape(insert ? insert_start : normal_start, shape_end);

    key = WaitKey(tk);
    const int code = KeyCode(key);
    const bool extended = IsExtendedKey(key);
    if (!extended && (code == keys::kEsc || code == keys::kEnter)) break;
    if (!extended && code == keys::kBackspace) {
      if (offset == 0) break;
      field.RemoveChar(offset--);
      continue;
    }
    if (extended) {
      if (code == keys::kDel) {
        field.RemoveChar(offset + 1);
        continue;
      }
      if (code == keys::kCtrlLeft) {
        field.WordLeft();
        continue;
      }
      if (code == keys::kCtrlRight) {
        if (field.WordRight()) continue;
        break;
      }
      if (code == keys::kEnd) {
        offset = field.LastNonBlank();
        continue;
      }
      if (code == keys::kHome) offset = 0;
      else if (code == keys::kIns) insert = !insert;
      else if (code == keys::kRight) ++offset;
      else if (code == keys::kLeft) --offset;
      else break;  // every other extended key is the caller's
    } else if (code == keys::kCtrlT) {
      if (field.DeleteWordRight()) continue;
      break;
    } else if (code < 27) {
      break;
    }

    // Checks shared by the movement keys and the typed characters.
    if (!extended && code == keys::kCtrlBackspace) {
      field.DeleteWordLeft();
      continue;
    }
    if (offset >= width || offset < 0) break;
    if (!IsPrintable(key)) continue;
    if (insert && text.back() != ' ') continue;  // nothing may be pushed out of the field
    field.Type(key[0], insert);
    if (++offset == width) {
      key = Chr(keys::kEnter);
      break;
    }
  }

  SetTextAttribute(tk, norm_attr);
  con.Locate(row, col);
  con.ShowCursor(true);
  con.SetCursorShape(normal_start, shape_end);
  con.Print(text);
  con.Locate(saved_row, saved_col);
  con.ShowCursor(false);
  exit_key = key;
}

}  // namespace

void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::string& exit_key) {
  std::vector<int> sources;
  Edit(tk, row, col, offset, norm_attr, edit_attr, text, sources, exit_key, {});
}

void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::vector<int>& sources, std::string& exit_key) {
  Edit(tk, row, col, offset, norm_attr, edit_attr, text, sources, exit_key, {});
}

void EditField(Toolkit& tk, int& row, int& col, int& offset, int& norm_attr, int& edit_attr,
               std::string& text, std::string& exit_key, const FieldEdited& edited) {
  std::vector<int> sources;
  Edit(tk, row, col, offset, norm_attr, edit_attr, text, sources, exit_key, edited);
}

}  // namespace tambrix
