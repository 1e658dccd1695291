#include "swapcfg/swap_configurator.h"

#include <string>
#include <string_view>

#include "toolkit/frames.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

constexpr int kQuestionRow = 13;
constexpr int kUnderscoreColumn = 57;
constexpr int kAbortRow = 23;

void PrintAt(Console& con, int row, int column, std::string_view text) {
  con.Locate(row, column);
  con.Print(text);
}

// Draws the opening screen; gives back the attribute the top-left cell had before.
int SetUpScreen(Toolkit& tk) {
  Console& con = tk.console();
  InitScreenToolkit(tk);
  const int saved_attribute = con.ReadCell(1, 1, 1);
  con.SetColour(15, 5);
  con.ClearScreen();
  con.Locate(2, 4);
  con.PrintLine("Tambrix(tm) V1.5 Swap-Drive Configuration");
  DrawWindow(tk, 4, 1, 7, 80, kSingleLineFrame, kNoShadow, 0x7F, 0x30);
  con.SetColour(0, 3);
  PrintAt(con, 5, 5, "This program allows you to change the Location of the Swap File used");
  PrintAt(con, 6, 5, "by Tambrix. Answer the question and press Y or N to accept the drive.");
  PrintAt(con, 8, 5, "Press ESC to Abort without making any changes to the File. Make sure");
  PrintAt(con, 9, 5, "you are not modifying the original. Only change the copy on your hard disk.");
  return saved_attribute;
}

// Asks until a drive letter from C to Z is typed; every other key, Esc too, goes unanswered.
char AskForDrive(Toolkit& tk) {
  Console& con = tk.console();
  con.SetColour(15, 5);
  con.Locate(kQuestionRow, 1);
  con.PrintLine(std::string(240, ' '));
  PrintAt(con, kQuestionRow, 1, "Enter the Drive for Swap File [C-Z] (No Network Drive):[_]");
  con.Locate(kQuestionRow, kUnderscoreColumn);
  // The window hid the cursor; the user should see where the letter goes.
  con.ShowCursor(true);
  for (;;) {
    const std::string key = UpperCase(WaitKey(tk));
    if (key.size() == 1 && key[0] >= 'C' && key[0] <= 'Z') return key[0];
  }
}

// Shows the chosen drive and gives back the key that answers the confirmation.
std::string ConfirmDrive(Toolkit& tk, char letter) {
  Console& con = tk.console();
  con.Print(std::string(1, letter));
  con.Locate(con.CursorRow() + 1, 1);
  con.PrintLine("The Drive for the Swap File = " + std::string(1, letter) + ":\\");
  con.Print("Do you want to use this Drive? (Y/N or <ESC>):");
  std::string answer = WaitKey(tk);
  con.NewLine();
  return answer;
}

// The screen cleared in the colours it had before.
void ClearInColoursFound(Toolkit& tk, int saved_attribute) {
  SetTextAttribute(tk, saved_attribute);
  tk.console().ClearScreen();
}

// The outcome stays on the screen until a key is pressed.
void EndScreen(Toolkit& tk, int saved_attribute) {
  Console& con = tk.console();
  con.SetColour(0, 7);
  PrintAt(con, 25, 30, "Press Any key to End");
  WaitKey(tk);
  ClearInColoursFound(tk, saved_attribute);
}

}  // namespace

int RunSwapConfigurator(Toolkit& tk, const SwapDrivePatcher& patch_swap_drive) {
  const int saved_attribute = SetUpScreen(tk);
  for (;;) {
    const char letter = AskForDrive(tk);
    const std::string answer = ConfirmDrive(tk, letter);
    if (answer == Chr(keys::kEsc)) {
      PrintAt(tk.console(), kAbortRow, 1, "User Abort! File not changed.");
      tk.console().NewLine();
      break;
    }
    if (UpperCase(answer) == "Y") {
      // The line that follows says what was done once the byte is on the disk. A failure ends
      // at once, without the closing wait: the caller gives its reason on standard error.
      if (!patch_swap_drive(letter).written) {
        ClearInColoursFound(tk, saved_attribute);
        return 1;
      }
      tk.console().PrintLine("Modifying file to use " + std::string(1, letter) +
                             ":\\ as location for swap file.");
      break;
    }
  }
  EndScreen(tk, saved_attribute);
  return 0;
}

}  // namespace tambrix
