/*
 * Turns an entry, as HandBackText gives it for entry n, into clipboard text and passes it to the
 * platform clipboard; ClipboardText does all the shaping.
 */
#include "listedit/entry_clipboard.h"

#include <algorithm>

#include "listedit/entry_template.h"
#include "platform/clipboard.h"
#include "toolkit/keys.h"

namespace tambrix {

std::string ClipboardText(const EncodedText& entry) {
  const std::size_t comment = CommentStart(entry.bytes);
  // Without a comment the whole entry is copied, trailing blanks included.
  const std::string copied =
      comment == std::string::npos ? entry.bytes : WithoutTrailingBlanks(entry.bytes.substr(0, comment));
  std::string text = entry.utf8 ? copied : Utf8Form(copied);
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

void CopyEntryToClipboard(Toolkit& tk, const List& list, int n) {
  CopyToClipboard(tk.pc, ClipboardText(HandBackText(list, n)));
}

}  // namespace tambrix
