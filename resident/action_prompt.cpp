/*
 * Captures text from the interrupted program's screen and runs the prompt that decides what
 * happens to it before the editor opens. CaptureCursorLineText pairs each cell's byte with the
 * host's own text of the same span, through CapturedText. ActionPrompt loops over Add, Search and
 * Mark. MarkText replaces popup.search.phrase, which the next pass of that loop shows and acts on.
 * mark_started stays set across Mark calls within one pop-up, so a span marked earlier is appended
 * when Mark starts again.
 */
#include "resident/action_prompt.h"

#include "listedit/dialogs.h"
#include "listedit/list_file.h"
#include "listedit/list_text.h"
#include "platform/resident_host.h"
#include "platform/speaker.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

constexpr int kLastCapturedColumn = 79;
// Only the first 52 bytes of the captured text go into the prompt's box; Add and Search still use
// the whole text.
constexpr std::size_t kPromptTextShown = 52;

}  // namespace

std::string CaptureCursorLine(Toolkit& tk, int row, int column) {
  std::string text;
  for (int c = column; c <= kLastCapturedColumn; ++c)
    text += static_cast<char>(tk.console().ReadCell(row, c));
  return WithoutTrailingBlanks(text);
}

ListEntry CaptureCursorLineText(ProgramState& state, int row, int column) {
  // The host may have no text of its own for the span; CapturedText then has only the cells'
  // bytes. Both forms are trimmed alike so they cover the same span.
  std::optional<std::string> text = state.services.host().ScreenText(row, column, kLastCapturedColumn);
  if (text) *text = WithoutTrailingBlanks(*text);
  return CapturedText(CaptureCursorLine(state.tk, row, column), text);
}

void ActionPrompt(ProgramState& state, PopUp& popup) {
  Toolkit& tk = state.tk;
  // This is a reference to popup.search.phrase, so a span made by Mark is what the next prompt
  // shows and what the end-of-loop test checks.
  const ListEntry& captured = popup.search.phrase;
  for (;;) {
    // The box is saved and restored on each pass, so Add, Search and Mark draw on the screen
    // without it.
    const ScreenImage dialog = SaveScreen(tk);
    MessageBox(tk, "(A)dd/(S)earch/(M)ark \"" + captured.text.substr(0, kPromptTextShown) + "\"",
               " ESC=Abort to Editor ");
    const std::string key = WaitKey(tk);
    RestoreScreen(tk, dialog);
    if (key == Chr(keys::kEsc)) return;

    const std::string choice = UpperCase(key);
    if (choice == "A") {
      AppendEntry(popup.list, popup.pos, captured);
      // Add sends the editor home and sets found, so the test below ends the prompt.
      popup.pos.entry = kEditorHome.entry;
      popup.pos.row = kEditorHome.row;
      popup.search.found = true;
    } else if (choice == "S") {
      // next = 1 starts the search from the first entry.
      popup.search.next = 1;
      FindNext(tk, popup.list, popup.search, popup.pos);
    } else if (choice == "M") {
      MarkText(state, popup);
    }
    // A Search with no match, or a Mark, prompts again; an empty text ends the prompt after any
    // key.
    if (popup.search.found || captured.text.empty()) return;
  }
}

void MarkText(ProgramState& state, PopUp& popup) {
  Console& console = state.tk.console();
  int row = 1;
  int column = 1;
  int start = 0;
  if (popup.mark_started) {
    AppendEntry(popup.list, popup.pos, popup.search.phrase);
    popup.mark_started = false;
  }
  const auto place = [&] {
    console.Locate(row, column);
    console.ShowCursor(true);
    console.SetCursorShape(0, 7);
  };
  place();
  for (;;) {
    const std::string key = console.ReadKey();
    if (IsExtendedKey(key)) {
      // Only letters are upper-cased: an extended key keeps its scan code.
      const int scan = KeyCode(key);
      // Once S has fixed the start, Up and Down are ignored so the span stays on one row; Left and
      // Right still move.
      if (scan == keys::kUp && !popup.mark_started && row > 1) --row;
      if (scan == keys::kDown && !popup.mark_started && row < Pc::kRows) ++row;
      if (scan == keys::kLeft && column > 1) --column;
      if (scan == keys::kRight && column < Pc::kColumns) ++column;
      if (scan == keys::kUp || scan == keys::kDown || scan == keys::kLeft || scan == keys::kRight) place();
    } else if (UpperCase(key) == "S") {
      Beep(state.tk.pc);
      popup.mark_started = true;
      // The start is the column at S. For example, S at column 10 and E at column 14 read cells 10
      // to 14, five bytes.
      start = column;
    } else if (UpperCase(key) == "E") {
      // E before any S reads column 0: a run-time failure, like any other read off the screen.
      popup.search.phrase = ListEntry{};
      Beep(state.tk.pc);
      std::string shown;
      for (int c = start; c <= column; ++c) shown += static_cast<char>(console.ReadCell(row, c));
      popup.search.phrase =
          CapturedText(std::move(shown), state.services.host().ScreenText(row, start, column));
      console.ShowCursor(false);
      console.SetCursorShape(7, 7);
      return;
    }
  }
}

}  // namespace tambrix
