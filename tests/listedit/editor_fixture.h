#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "harness/printer_port.h"
#include "listedit/editor.h"
#include "listedit/list.h"
#include "platform/headless/headless_host.h"
#include "platform/printer.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {

// A list of the given capacity holding lines as entries 1 onwards; the count covers them all.
inline List MakeList(const std::vector<std::string>& lines, int capacity = 100) {
  List list;
  list.capacity = capacity;
  list.entries.assign(static_cast<std::size_t>(capacity) + 1, ListEntry());
  for (std::size_t i = 0; i < lines.size(); ++i) list.entries[i + 1].text = lines[i];
  list.count = lines.empty() ? 1 : static_cast<int>(lines.size());
  return list;
}

// Entries "entry 1", "entry 2", ... up to n.
inline std::vector<std::string> NumberedLines(int n) {
  std::vector<std::string> lines;
  for (int k = 1; k <= n; ++k) lines.push_back("entry " + std::to_string(k));
  return lines;
}

inline std::string Padded(std::string text, int width = 78) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Four digits as a number; -1 when the screen shows something else there (a dialog on top).
inline int Number(const std::string& digits) {
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  return std::stoi(digits);
}

// What the editor shows while its field waits for a key.
struct EditorView {
  std::string status;  // the 26 characters of the status field
  int entry = 0;       // from the status field
  int total = 0;
  int row = 0;     // the window row in the current-line attribute
  int column = 0;  // the cursor's column within the entry
  int cursor_row = 0;
  ScreenImage screen;
};

// The editor on the headless host, with the pop-up's layout.
struct EditorTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  testing_support::RecordingPort port;
  PrinterChannel printer{port};
  EditorLayout layout;
  List list = MakeList({""});
  EditorPosition pos;
  std::vector<EditorView> views;

  void SetUp() override { InitScreenToolkit(tk); }

  void Press(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys)
      host.Key(static_cast<std::uint8_t>(key[0]), key.size() > 1 ? static_cast<std::uint8_t>(key[1]) : 0);
  }
  // Records the screen as it stands when the editor next waits for a key.
  void Look() {
    host.Then([this](Pc&) { views.push_back(View()); });
  }

  EditorView View() const {
    EditorView v;
    v.status = RowText(pc, layout.bottom + 1).substr(static_cast<std::size_t>(layout.left - 1), 26);
    v.entry = Number(v.status.substr(8, 4));
    v.total = Number(v.status.substr(20, 4));
    for (int r = layout.top; r <= layout.bottom; ++r)
      if (CellAttribute(pc, r, layout.left) == layout.current_attr) v.row = r;
    v.column = pc.console().CursorColumn() - layout.left;
    v.cursor_row = pc.console().CursorRow();
    v.screen = ScreenImage(pc.ActiveDisplay().begin(), pc.ActiveDisplay().end());
    return v;
  }

  // Runs one EditList call over the scripted keys; every key must have been used.
  int Edit() {
    const int code = EditList(tk, list, pos, layout, printer);
    EXPECT_TRUE(host.ScriptDone());
    return code;
  }

  // The text of a window row between the frame's edges.
  std::string WindowRow(int row) const {
    return RowText(pc, row).substr(static_cast<std::size_t>(layout.left - 1),
                                   static_cast<std::size_t>(layout.width));
  }
};

inline const std::string kUpKey = ExtendedKey(keys::kUp);
inline const std::string kDownKey = ExtendedKey(keys::kDown);
inline const std::string kPgUpKey = ExtendedKey(keys::kPgUp);
inline const std::string kPgDnKey = ExtendedKey(keys::kPgDn);
inline const std::string kEnterKey = Chr(keys::kEnter);
inline const std::string kEscKey = Chr(keys::kEsc);
inline const std::string kCtrlYKey = Chr(keys::kCtrlY);
inline const std::string kCtrlDKey = Chr(keys::kCtrlD);
inline const std::string kInsKey = ExtendedKey(keys::kIns);

}  // namespace tambrix
