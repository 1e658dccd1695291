#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  SearchState search;  // its phrase is the captured text
  // The captured text as the shell wrote it (UTF-8), where the capture can tell: Add and Mark make
  // the new entry from it, so the list keeps characters the code page lacks. Nothing means the
  // code page 437 capture is all there is.
  std::optional<std::string> captured_original;
  bool mark_started = false;
  bool unload = false;
  int exit_code = 0;
};

}  // namespace tambrix
