#pragma once

#include <string>
#include <string_view>

#include "listedit/list.h"
#include "listedit/list_text.h"
#include "toolkit/toolkit.h"

namespace tambrix {

// What Alt+C (or Ctrl+Insert) in the editor puts on the system clipboard, for a browser or a
// chat: the entry up to its comment (without the blanks before it, as the hand-back takes it),
// every "|" a line end, in UTF-8: a UTF-8 entry as written, a code page 437 one as the glyphs the
// editor shows. Placeholders stay as written; they take values only when handed back.
std::string ClipboardText(const EncodedText& entry);

// Copies entry n of the list.
void CopyEntryToClipboard(Toolkit& tk, const List& list, int n);

// What the editor's status field says right after a copy, in its place and of its width.
inline constexpr std::string_view kCopiedNote = "\xB4 Copied to Clipboard    \xC3";
static_assert(kCopiedNote.size() == 26, "as wide as the status field, which it covers");

}  // namespace tambrix
