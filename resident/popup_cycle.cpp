#include "resident/popup_cycle.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listedit/dialogs.h"
#include "listedit/editor.h"
#include "listedit/failure_handler.h"
#include "listedit/list_file.h"
#include "listedit/list_file_sight.h"
#include "listedit/list_text.h"
#include "listedit/live_search.h"
#include "listedit/parameter_prompts.h"
#include "listedit/sort.h"
#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/resident_host.h"
#include "resident/action_prompt.h"
#include "resident/hand_back.h"
#include "resident/titles.h"
#include "toolkit/frames.h"

namespace tambrix {
namespace {

constexpr int kPanelAttr = 0x3F;
constexpr std::size_t kMaxMessage = 76;  // the widest message a box holds
constexpr int kPanelFrameAttr = 0x5F;
constexpr std::string_view kSelectYesNoTitle = " Select <Yes> or <No> and press ENTER ";
constexpr std::string_view kLegend =
    " F1=Help  F2=Search  F3=Sort  F9=Print  F10=Uninstall  ESC=Abort  ALT+X=Exit  ";
constexpr std::string_view kControlsNeedUtf8 = " Control Characters Need a UTF-8 Shell - Not Typed. ";

// The box that names what stood under the list's recovery-file name and was left alone: the name
// in the list's folder (or the state folder), its start cut where the box would be too wide.
std::string StrangeRecoveryFileMessage(const std::string& path) {
  constexpr std::string_view kSaid = " Left Alone, Not Yours or a Link: ";
  std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t room = kMaxMessage - kSaid.size() - 1;
  if (name.size() > room) name = ".." + name.substr(name.size() - room + 2);
  return std::string(kSaid) + name + " ";
}

// A recovery file is never used unless this user made it, and never through a link: what stands
// under its name otherwise was left as it is, and is named here once, in a box of its own.
void TellOfStrangeRecoveryFiles(ProgramState& state) {
  Toolkit& tk = state.tk;
  for (const std::string& path : state.files.TakeStrangeRecoveryFiles()) {
    state.services.trace().Note("list",
                                [&] { return "left alone, not made by this user or a link: " + path; });
    AlertTone(tk);
    const ScreenImage under = SaveScreen(tk);
    MessageBox(tk, StrangeRecoveryFileMessage(path), "");
    WaitAnyKey(tk);
    RestoreScreen(tk, under);
  }
}

void SetUpPopUp(ProgramState& state, PopUp& popup) {
  Toolkit& tk = state.tk;
  popup.cursor_row = tk.console().CursorRow();
  popup.cursor_column = tk.console().CursorColumn();
  ResetList(popup.list);
  popup.list.utf8_locale = state.utf8_locale;
  popup.editor_segment = DisplaySegment(tk);
  popup.screen = SaveScreen(tk);
  popup.search.phrase = CaptureCursorLineText(state, popup.cursor_row, popup.cursor_column);
  popup.list_file = state.ListFilePath();
  if (ListFileExists(state.files, popup.list_file)) {
    LoadList(state.files, popup.list_file, popup.list, popup.pos);
    // Before anything can be saved, so the user knows why entries are missing and that the save
    // keeps them.
    if (const std::optional<std::string> stop = LoadStopMessage(popup.list.load_stop)) ShowNotice(tk, *stop);
  } else {
    NoteMissingListFile(state.files, popup.list_file, popup.list);
  }
  state.services.trace().Note(
      "list", [&] { return popup.list_file + ": " + std::to_string(popup.list.count) + " entries"; });
  TellOfStrangeRecoveryFiles(state);
}

// The title row and the bottom panel with its legend.
void SetUpEditor(Toolkit& tk, HandBackKey hand_back) {
  Console& console = tk.console();
  SetTextAttribute(tk, kPanelAttr);
  console.Locate(1, 1);
  console.Print(kTitleRow);
  DrawWindow(tk, 22, 1, 4, 80, kSingleLineFrame, kNoShadow, kPanelFrameAttr, kPanelAttr);
  console.Locate(23, 2);
  console.Print(hand_back == HandBackKey::kCtrlEnter ? kPanelTitle : kPanelTitleWithCtrlJ);
  console.Locate(24, 2);
  console.Print(kLegend);
}

void FindFromTop(Toolkit& tk, PopUp& popup) {
  popup.search.next = 1;
  FindNext(tk, popup.list, popup.search, popup.pos);
}

bool OverwriteChangedList(Toolkit& tk) {
  AlertTone(tk);
  const ScreenImage dialog = SaveScreen(tk);
  const bool yes = AskYesNo(tk, "List File Changed by Another Window. Overwrite?", kSelectYesNoTitle);
  RestoreScreen(tk, dialog);
  return yes;
}

// Every terminal runs a session of its own over the same list file: a save asks before it
// overwrites what another writer saved after this pop-up read the file. NO writes nothing, and
// the editor starts over from entry 1 as after a failed save, with the edits still in the list.
// The check and the save run under the folder's lock, so no other session's save comes between
// them; the question waits without it. YES takes the file as it was when asked: one changed again
// meanwhile is asked about again. A list whose load was cut short is refused before anything.
void SaveAskingFirst(ProgramState& state, PopUp& popup) {
  List& list = popup.list;
  if (!list.load_complete) throw Failure{failure::kListNotFullyRead};
  for (;;) {
    ListFileNow asked_about;
    {
      const FolderLock lock(state.files.drives(), popup.list_file);
      if (!ListFileChangedSinceLoad(state.files, popup.list_file, list)) {
        try {
          SaveList(state.files, popup.list_file, list);
          state.services.trace().Note("list", [&] { return popup.list_file + " written"; });
          // The pop-up may go on after its own save (Esc at a placeholder's value): a later save
          // must not take this one for another writer's.
          TakeListFileAsRead(list, CurrentListFile(state.files, popup.list_file, list.capacity));
        } catch (const Failure&) {
          NoteListFileAfterFailedSave(state.files, popup.list_file, list);
          throw;
        }
        return;
      }
      asked_about = CurrentListFile(state.files, popup.list_file, list.capacity);
    }
    if (!OverwriteChangedList(state.tk)) {
      popup.exit_code = 0;
      popup.pos = kEditorHome;
      return;
    }
    TakeListFileAsRead(list, asked_about);
  }
}

// The values of the entry's placeholders, asked once the list is saved: Esc goes back to the
// editor on the same entry, and nothing is typed.
void AskValues(Toolkit& tk, PopUp& popup) {
  std::optional<std::vector<std::string>> values =
      AskParameterValues(tk, HandBackText(popup.list, popup.pos.entry));
  if (values) {
    popup.values = std::move(*values);
  } else {
    popup.exit_code = 0;
  }
}

// What the pop-up does with an exit code of the editor.
void Dispatch(ProgramState& state, PopUp& popup, const EditorLayout& layout) {
  Toolkit& tk = state.tk;
  switch (popup.exit_code) {
    case exit_code::kCtrlEnter:
      // A control character is handed back as its glyph, in UTF-8. A shell in another locale
      // would take those bytes for other keys: the entry is not handed back, nor the list saved,
      // and the editor goes on where it was, for the user to change the entry or leave otherwise.
      if (!state.utf8_locale && HandsBackControlCharacters(HandBackText(popup.list, popup.pos.entry))) {
        ShowNotice(tk, kControlsNeedUtf8);
        popup.exit_code = 0;
        break;
      }
      // A list whose load was cut short is never saved. Handing the entry back writes nothing,
      // so after the report the pop-up still ends with it.
      if (popup.list.load_complete) {
        SaveAskingFirst(state, popup);
      } else {
        HandleFailure(tk, failure::kListNotFullyRead);
      }
      if (popup.exit_code == exit_code::kCtrlEnter) AskValues(tk, popup);
      break;
    case exit_code::kAltX: SaveAskingFirst(state, popup); break;
    case exit_code::kEsc:
      if (!ConfirmAbort(tk)) popup.exit_code = 0;
      break;
    case exit_code::kAltN:
      if (popup.search.next > 0) FindNext(tk, popup.list, popup.search, popup.pos);
      break;
    case exit_code::kF2: {
      // The phrase is replaced even when the prompt is left with Esc, so Alt+N after an abandoned
      // prompt looks for the Esc marker and reports the end, instead of quietly reusing an old
      // phrase the user chose to drop.
      popup.search.phrase = ListEntry{.text = AskSearchPhrase(tk, popup.list, layout), .original = {}};
      if (popup.search.phrase.text != kEscMarker && !popup.search.phrase.text.empty()) FindFromTop(tk, popup);
      break;
    }
    case exit_code::kF3:
      SortList(popup.list);
      popup.pos = kEditorHome;
      break;
    case exit_code::kF10: RequestUnload(tk, popup); break;
    default: break;
  }
}

bool EndsPopUp(int code) {
  return code == exit_code::kCtrlEnter || code == exit_code::kEsc || code == exit_code::kAltX;
}

}  // namespace

void RequestUnload(Toolkit& tk, PopUp& popup) {
  AlertTone(tk);
  const ScreenImage dialog = SaveScreen(tk);
  if (AskYesNo(tk, "Only Unload Tambrix if activated from the Command prompt. Continue?",
               kSelectYesNoTitle)) {
    popup.unload = true;
    MessageBox(tk, "Tambrix(tm) is set to unload from memory when you exit. Press ENTER. ", "");
    WaitAnyKey(tk);
  }
  RestoreScreen(tk, dialog);
}

bool PopUpCycle(ProgramState& state) {
  Toolkit& tk = state.tk;
  PopUp popup;
  // The editor loop holds the one catch of run-time failures. The set-up, the action prompt and
  // the drawing of the title row and the panel run once, inside it, so a failure there leads
  // straight into the editor too, without the title row and the panel.
  bool starting = true;
  const EditorLayout layout{.hand_back = state.services.host().ReportsCtrlEnter() ? HandBackKey::kCtrlEnter
                                                                                  : HandBackKey::kCtrlJ};
  for (;;) {
    try {
      if (std::exchange(starting, false)) {
        SetUpPopUp(state, popup);
        ActionPrompt(state, popup);
        SetUpEditor(tk, layout.hand_back);
      }
      Toolkit editor{tk.pc, popup.editor_segment};
      popup.exit_code = EditList(editor, popup.list, popup.pos, layout, state.printer);
      Dispatch(state, popup, layout);
      if (EndsPopUp(popup.exit_code)) break;
    } catch (const Failure& failure) {
      state.services.trace().Note("failure", [&] { return FailureMessage(failure.code); });
      HandleFailure(tk, failure.code);
      // The failed operation is abandoned where it stood (a pending save and end included): the
      // editor runs again from entry 1, redrawing its window.
      popup.pos = kEditorHome;
      popup.exit_code = 0;
    }
  }

  RestoreScreen(tk, popup.screen);
  tk.console().Locate(popup.cursor_row, popup.cursor_column);
  tk.console().ShowCursor(true);
  if (popup.exit_code == exit_code::kCtrlEnter)
    HandBack(state.services, HandBackText(popup.list, popup.pos.entry), popup.values);
  return popup.unload;
}

}  // namespace tambrix
