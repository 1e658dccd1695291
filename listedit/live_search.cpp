/*
 * Shows, behind the phrase window of F2, where the phrase typed so far first matches. Each step
 * starts from the screen saved before F2, draws the match on the editor's top row, and returns the
 * text for the bottom edge.
 */
#include "listedit/live_search.h"

#include "listedit/dialogs.h"
#include "listedit/search.h"
#include "toolkit/keys.h"

namespace tambrix {

std::string ShowFirstMatch(Toolkit& tk, const List& list, const EditorLayout& layout,
                           const ScreenImage& behind, std::string_view typed) {
  // Restoring first clears the previous keystroke's drawing, so an empty phrase or a phrase with
  // no match leaves the editor as it was.
  RestoreScreen(tk, behind);
  // What Enter would search for: the field's blanks at the end are not part of it.
  const std::string phrase = WithoutTrailingBlanks(typed);
  if (phrase.empty()) return "";
  // The phrase has no original, so it is compared by its code page 437 codes; 0 means no entry
  // matches.
  const int match = FirstMatch(list, ListEntry{.text = phrase, .original = {}});
  if (match == 0) return std::string(kNothingMatches);
  DrawRows(tk, list, layout, match, match + WindowHeight(layout) - 1);
  // Only the match's row, the top one, takes the current attribute.
  PaintAttributes(tk, layout.top, layout.left, 1, layout.width, layout.current_attr);
  DrawStatusField(tk, layout, match, list.count);
  return "";
}

std::string AskSearchPhrase(Toolkit& tk, const List& list, const EditorLayout& layout) {
  const ScreenImage behind = SaveScreen(tk);
  return AskText(tk, "", " Search Phrase <ESC-Abort> ", 40,
                 [&](std::string_view typed) { return ShowFirstMatch(tk, list, layout, behind, typed); });
}

}  // namespace tambrix
