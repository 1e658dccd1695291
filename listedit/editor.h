#pragma once

#include "listedit/list.h"
#include "listedit/list_window.h"
#include "listedit/print_listing.h"
#include "toolkit/toolkit.h"

namespace tambrix {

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

}  // namespace tambrix
