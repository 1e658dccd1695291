#include "listedit/help.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

struct Placed {
  int row;
  int column;
  std::string_view text;
};

// Column 0 centres the text between the box's sides.
constexpr Placed kHelpTexts[] = {
    {2, 26, "Tambrix Quick-Help Key List"},
    {3, 0, "Tambrix(tm) V1.5 - a pop-up quick-reference list"},
    {5, 9, "Any text on the cursor line when Tambrix is invoked will be picked"},
    {6, 9, "off the screen. You may (S)earch for the text, or (A)dd it to the"},
    {7, 9, "list of tambrixes. ESC aborts either operation. A comment may be"},
    {8, 9, "added by using '//' (double slashs). Text after that is ignored."},
    {9, 9, "While in Tambrix, CTRL+ENTER selects the highlighted text and will"},
    {10, 9, "save the file and return the text to the original program. ALT+X"},
    {11, 9, "saves the file, but returns nothing. ESC aborts any changes, doesn't"},
    {12, 9, "save anything, and doesn't return anything."},
    {13, 9, "Uninstalling Tambrix should only be done if Tambrix was activated"},
    {14, 9, "from the DOS prompt."},
    {15, 31, "--- Key Summary ---"},
    {16, 9, "F1   Help (This Screen)"},
    {16, 44, "<ESC>   General Abort Key"},
    {17, 9, "F2   Search"},
    {17, 44, "CTRL+Y  Delete Current Line"},
    {18, 9, "F3   Sort"},
    {18, 44, "ALT+X   Save File, No text Return"},
    {19, 9, "F9   Print Tambrix list"},
    {19, 44, "CTRL+ENTER Save File, Return Text"},
    {20, 9, "F10  Set to unload from Memory"},
    {20, 44, "ALT+N   Find next 'Search' match"},
    {21, 9, "PgUp Move up a full page"},
    {21, 44, "INS     Toggle Insert Mode"},
    {22, 9, "Home Beginning of line"},
    {22, 44, "Enter   Inserts new line"},
    {23, 9, "End  End of current line"},
    {23, 44, "PgDn    Move down a full page"},
    {24, 0, "Written by the Tambrix team"},
};

// The second page: what the list can do beyond the first page's keys.
constexpr Placed kNewKeyTexts[] = {
    {2, 0, "Tambrix Quick-Help - More Keys"},
    {3, 0, "Tambrix(tm) V1.5 - a pop-up quick-reference list"},
    {5, 9, "Parameters: an entry may hold {{name}} or {{name=default}}, as in"},
    {6, 9, "ssh {{host}} or git checkout -b {{branch=main}}. CTRL+ENTER then"},
    {7, 9, "saves the file and asks for each name once, in a window holding its"},
    {8, 9, "default: ENTER takes the value, ESC goes back to the list. The value"},
    {9, 9, "is typed wherever its name stands. A name is a letter, then letters,"},
    {10, 9, "digits, _ or -; write \\{{ for a plain {{. A // in a default is text."},
    {12, 9, "Search: F2 shows the first match while you type the phrase; ENTER"},
    {13, 9, "goes there, ESC leaves the list where it was."},
    {15, 31, "--- Key Summary ---"},
    {16, 9, "ALT+C    Copy line to clipboard"},
    {16, 44, "CTRL+INS Copy line to clipboard"},
    {17, 9, "F2       Search as you type"},
    {17, 44, "CTRL+ENTER Ask values, Return Text"},
    {24, 0, "Written by the Tambrix team"},
};

// The lines that name Ctrl+Enter, as they read where the terminal cannot report it: Ctrl+J in
// its place, at the same row and column.
constexpr Placed kCtrlJLines[] = {
    {9, 9, "While in Tambrix, CTRL+J selects the highlighted text and will"},
    {19, 44, "CTRL+J  Save File, Return Text"},
};
constexpr Placed kNewKeysCtrlJLines[] = {
    {6, 9, "ssh {{host}} or git checkout -b {{branch=main}}. CTRL+J then"},
    {17, 44, "CTRL+J  Ask values, Return Text"},
};

struct HelpPageText {
  std::span<const Placed> texts;
  std::span<const Placed> ctrl_j_lines;
};

// The pages in the order they are shown, each until a key.
constexpr HelpPageText kHelpPages[] = {{kHelpTexts, kCtrlJLines}, {kNewKeyTexts, kNewKeysCtrlJLines}};

// The text at p's place where the terminal cannot report Ctrl+Enter.
std::string_view CtrlJLineAt(const HelpPageText& page, const Placed& p) {
  for (const Placed& line : page.ctrl_j_lines) {
    if (line.row == p.row && line.column == p.column) return line.text;
  }
  return p.text;
}

constexpr char kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0', kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4', kVertical = '\xB3';

using HelpPage = std::array<std::string, Pc::kRows>;

HelpPage BuildHelpPage(const HelpPageText& text, HandBackKey hand_back) {
  constexpr auto kWidth = static_cast<std::size_t>(Pc::kColumns);
  HelpPage page;
  page.front() = kTopLeft + std::string(kWidth - 2, kHorizontal) + kTopRight;
  page.back() = kBottomLeft + std::string(kWidth - 2, kHorizontal) + kBottomRight;
  for (std::size_t r = 1; r + 1 < page.size(); ++r)
    page[r] = kVertical + std::string(kWidth - 2, ' ') + kVertical;
  for (Placed p : text.texts) {
    if (hand_back == HandBackKey::kCtrlJ) p.text = CtrlJLineAt(text, p);
    const std::size_t column =
        p.column ? static_cast<std::size_t>(p.column) : 2 + (kWidth - 2 - p.text.size()) / 2;
    page[static_cast<std::size_t>(p.row - 1)].replace(column - 1, p.text.size(), p.text);
  }
  return page;
}

}  // namespace

void ShowHelp(Toolkit& tk, HandBackKey hand_back) {
  const ScreenImage saved = SaveScreen(tk);
  Console& con = tk.console();
  const int cursor_row = con.CursorRow();
  const int cursor_col = con.CursorColumn();
  for (const HelpPageText& text : kHelpPages) {
    con.ClearScreen();
    // Every row fills a screen row exactly; the console holds back the line break after the last
    // cell, so the page does not scroll.
    for (const std::string& row : BuildHelpPage(text, hand_back)) con.Print(row);
    WaitKey(tk);
  }
  RestoreScreen(tk, saved);
  // The page leaves nothing behind: not the cursor's move, nor the held-back line break, which
  // the next print would otherwise carry out as a scroll.
  con.Locate(cursor_row, cursor_col);
}

}  // namespace tambrix
