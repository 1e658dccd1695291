#include "listedit/dialogs.h"

#include <algorithm>

#include "platform/speaker.h"
#include "toolkit/edit_field.h"
#include "toolkit/frames.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// Fixed colours of every dialog.
constexpr int kFrameAttr = 0x70;
constexpr int kInteriorAttr = 0x3F;
constexpr int kTextAttr = 0x1F;
// The Yes/No list: frame and choices black on grey, the selected choice bright white on blue.
constexpr int kYesNoFrameAttr = 0x70;
constexpr int kYesNoItemAttr = 0x70;
constexpr int kYesNoSelectedAttr = 0x1F;

// Message and prompt boxes always stand on rows 10 to 12, the text on the middle row.
constexpr int kBoxTop = 10;
constexpr int kBoxTextRow = 11;

// The choice list opens on row 5 and its bottom edge goes no lower than row 20.
constexpr int kListTop = 5;
constexpr int kListLowest = 20;

// The widest prompt field whose box and shadow still fit on the screen.
constexpr int kWidestField = 76;

constexpr int kTopEdgeHertz = 1500;
constexpr int kBottomEdgeHertz = 500;
constexpr double kEdgeTicks = 0.1;

// A one-line box centred on rows 10 to 12 around an inner row `inner` cells wide; returns the
// column of its first inner cell.
int DrawCentredBox(Toolkit& tk, int inner) {
  const int left = (Pc::kColumns - inner) / 2;
  DrawWindow(tk, kBoxTop, left - 1, 3, inner + 2, kSingleLineFrame, kDimRightShadow, kFrameAttr,
             kInteriorAttr);
  return left;
}

}  // namespace

void MessageBox(Toolkit& tk, std::string_view message, std::string_view title) {
  const int length = static_cast<int>(message.size());
  const int left = DrawCentredBox(tk, length);
  if (!title.empty()) {
    // The title sits on the top edge and must leave the corners standing.
    const auto room = static_cast<std::size_t>(std::max(length - 2, 0));
    WriteTextAt(tk, kBoxTop, left, title.substr(0, room), kFrameAttr, tk.segment);
  }
  WriteTextAt(tk, kBoxTextRow, left, message, kTextAttr, tk.segment);
}

void WaitAnyKey(Toolkit& tk) { WaitKey(tk); }

std::string AskText(Toolkit& tk, std::string_view initial, std::string_view title, int width) {
  return AskText(tk, initial, title, width, {});
}

std::string AskText(Toolkit& tk, std::string_view initial, std::string_view title, int width,
                    const PromptEdited& edited) {
  const ScreenImage saved = SaveScreen(tk);
  // A field that the box cannot hold would be refused by EditField on every round, and the prompt
  // would never end.
  const int w = std::clamp(width, 1, kWidestField);
  int offset = static_cast<int>(initial.size());
  std::string text(initial);
  text.resize(static_cast<std::size_t>(w), ' ');

  int left = 0;
  const auto draw_box = [&](std::string_view note) {
    left = DrawCentredBox(tk, w);
    WriteTextAt(tk, kBoxTop, (Pc::kColumns - static_cast<int>(title.size())) / 2, title, kFrameAttr,
                tk.segment);
    const std::string_view shown = note.substr(0, static_cast<std::size_t>(w));
    WriteTextAt(tk, kBoxTop + 2, (Pc::kColumns - static_cast<int>(shown.size())) / 2, shown, kFrameAttr,
                tk.segment);
  };
  draw_box("");
  FieldEdited follow;
  if (edited) follow = [&](const std::string& now) { draw_box(edited(now)); };

  std::string key;
  do {
    // Also before the first round: an initial text that fills the field must not put the cursor
    // on the box's edge.
    offset = std::clamp(offset, 0, w - 1);
    int row = kBoxTextRow, col = left, norm = kTextAttr, edit = kTextAttr;
    EditField(tk, row, col, offset, norm, edit, text, key, follow);
  } while (key != Chr(keys::kEnter) && key != Chr(keys::kEsc));

  std::string result = key == Chr(keys::kEsc) ? kEscMarker : WithoutTrailingBlanks(text);
  RestoreScreen(tk, saved);
  return result;
}

std::string ChoiceList(Toolkit& tk, const std::vector<std::string>& choices, int frame_attr, int item_attr,
                       int selected_attr) {
  // An empty string ends the list early.
  const auto end = std::find(choices.begin(), choices.end(), std::string());
  const int n = static_cast<int>(end - choices.begin());
  // With nothing to choose from, Enter would pick a choice that is not there.
  if (n == 0) return {};
  int max_len = 0;
  for (auto it = choices.begin(); it != end; ++it) max_len = std::max(max_len, static_cast<int>(it->size()));

  const ScreenImage saved = SaveScreen(tk);
  const int top = kListTop;
  const int left = 38 - max_len / 2;
  const int right = max_len / 2 + 43;
  const int bottom = std::min(n + 6, kListLowest);
  const int visible = bottom - top - 1;

  SetTextAttribute(tk, item_attr);
  DrawWindow(tk, top, left, bottom - top + 1, right - left + 1, kSingleLineFrame, kSolidRightShadow,
             frame_attr, item_attr);

  Console& con = tk.console();
  int first = 0;  // choices scrolled off above the window
  int pos = 1;    // selected row of the window, 1 to visible
  for (;;) {
    for (int k = 1; k <= visible; ++k) {
      const std::string& choice = choices[static_cast<std::size_t>(k + first - 1)];
      con.Locate(top + k, left + 1);
      SetTextAttribute(tk, k == pos ? selected_attr : item_attr);
      con.PrintLine(" " + choice + std::string(static_cast<std::size_t>(max_len) - choice.size() + 2, ' '));
    }

    const std::string key = WaitKey(tk);
    if (key == Chr(keys::kEsc) || key == Chr(keys::kEnter)) {
      RestoreScreen(tk, saved);
      return key == Chr(keys::kEsc) ? std::string() : choices[static_cast<std::size_t>(pos + first - 1)];
    }
    if (IsExtendedKey(key)) {
      switch (KeyCode(key)) {
        case keys::kUp: --pos; break;
        case keys::kDown: ++pos; break;
        case keys::kHome: pos = 1; break;
        case keys::kEnd: pos = visible; break;
        case keys::kPgUp:
          if (pos == 1) first -= visible - 1;
          else pos = 1;
          break;
        case keys::kPgDn:
          if (pos == visible) first += visible - 1;
          else pos = visible;
          break;
        default: break;
      }
    }

    // Moving past an edge of the window scrolls; past an edge of the list it sounds a short tone.
    if (pos < 1) {
      pos = 1;
      --first;
    }
    if (first < 0) {
      first = 0;
      pos = 1;
      Sound(tk.pc, kTopEdgeHertz, kEdgeTicks);
    }
    if (pos > visible) {
      pos = visible;
      ++first;
    }
    if (first > n - visible) {
      first = n - visible;
      pos = visible;
      Sound(tk.pc, kBottomEdgeHertz, kEdgeTicks);
    }
  }
}

void AlertTone(Toolkit& tk) { Sound(tk.pc, 600, 3); }

void ShowNotice(Toolkit& tk, std::string_view message) {
  AlertTone(tk);
  const ScreenImage saved = SaveScreen(tk);
  MessageBox(tk, message, "");
  WaitAnyKey(tk);
  RestoreScreen(tk, saved);
}

bool AskYesNo(Toolkit& tk, std::string_view question, std::string_view title) {
  MessageBox(tk, question, title);
  return ChoiceList(tk, kYesNoChoices, kYesNoFrameAttr, kYesNoItemAttr, kYesNoSelectedAttr) ==
         kYesNoChoices.front();
}

bool ConfirmAbort(Toolkit& tk) {
  const ScreenImage saved = SaveScreen(tk);
  const bool yes = AskYesNo(tk, "Abort ALL Changes and Exit?", "");
  RestoreScreen(tk, saved);
  return yes;
}

}  // namespace tambrix
