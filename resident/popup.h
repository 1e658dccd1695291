#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listedit/list.h"
#include "listedit/search.h"
#include "platform/pc.h"
#include "toolkit/screen.h"

namespace tambrix {

// The state of one pop-up, set up anew at every wake by the hot key. Nothing of it outlives the
// pop-up; the list file carries the list to the next one.
struct PopUp {
  int cursor_row = 1;  // the interrupted program's cursor
  int cursor_column = 1;
  ScreenImage screen;                                 // the interrupted program's screen
  std::uint16_t editor_segment = Pc::kColourSegment;  // where the editor writes directly
  std::string list_file;
  List list;
  EditorPosition pos;
  // Its phrase is the captured text (CapturedText): Add and Mark make the new entry from it, so
  // the list keeps the characters the code page lacks where the capture knows them.
  SearchState search;
  // The values given for the handed-back entry's placeholders, in its encoding.
  std::vector<std::string> values;
  bool mark_started = false;
  bool unload = false;
  int exit_code = 0;
};

}  // namespace tambrix
