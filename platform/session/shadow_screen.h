#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/charsets.h"
#include "platform/session/screen_page.h"
#include "platform/session/scrollback.h"
#include "platform/session/sequence_table.h"
#include "platform/session/shell_modes.h"
#include "platform/session/vt_parser.h"
#include "platform/terminal/cell.h"

namespace tambrix {

struct ScreenPosition {
  int row = 0;
  int col = 0;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

// The terminal modes Tambrix keeps for itself while the shell runs (bracketed paste, focus
// reports, its keyboard protocol), as the bytes that set them again; the terminal layer fills it.
// Empty strings set nothing.
struct OwnModes {
  // Every one of them, after the shell's full or soft reset turned them off.
  std::string after_reset;
  // The keyboard protocol on a screen just entered, without pushing (the kitty protocol keeps a
  // stack per screen: CSI = flags ; 1 u).
  std::string keyboard;
};

// The shell's terminal as Tambrix follows it: the shell's output is parsed once (VtParser), each
// sequence does what its row of the sequence table says to this screen, and the terminal is
// given, in the order the shell wrote it, the text as it came and every passed sequence written
// anew. Answers to the shell's questions wait for its PTY. Widths are CharWidth's.
class ShadowScreen final : private VtHandler {
 public:
  ShadowScreen(int rows, int columns);

  // The shell's output as read; a read may end anywhere.
  void Feed(std::string_view bytes);
  // What the terminal gets, in the order the shell wrote it; taking it empties it.
  std::string TakeForTerminal();
  // Answers for the shell's PTY; taking them empties them.
  std::string TakeOutput();

  // The terminal's own colours as it answered OSC 10 and 11 ("rgb:..."), for the shell's same
  // questions; empty while unknown, and those questions go unanswered.
  void SetTerminalColours(std::string foreground, std::string background);
  void SetOwnModes(OwnModes modes);

  // The terminal's new size: the screens keep their top-left cells; rows that would put the
  // cursor below the new bottom leave through the top first (into the history, from the main
  // screen), as terminals do. Margins become the whole screen.
  void Resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The screen shown now, rows in order.
  const CellGrid& grid() const { return Page().Grid(); }
  bool AlternateScreen() const { return alternate_; }
  ScreenPosition cursor() const { return cursor_; }
  bool CursorVisible() const { return cursor_visible_; }
  // As DECSCUSR numbers it; 0 for the terminal's own (never set, set to 0, or reset).
  int CursorStyle() const { return cursor_style_; }
  const ShellModes& modes() const { return modes_; }
  std::string_view title() const { return title_; }
  std::string_view icon_name() const { return icon_name_; }
  // Bells rung since the last call.
  int TakeBells();
  // The lines that left the top of the main screen.
  const Scrollback& scrollback() const { return scrollback_; }

  // The bytes that give the terminal back every mode the shell had set, from the state
  // KnownState() puts it in (after Tambrix drew over it).
  std::string RestoreTerminal() const;
  // Bytes that put any terminal into the state RestoreTerminal starts from: scroll region the
  // whole screen, no left and right margins, origin mode off, G0 ASCII in GL, insert off,
  // autowrap on, the default pen.
  static std::string KnownState();

 private:
  // What DECSC keeps.
  struct SavedCursor {
    ScreenPosition position;
    bool pending_wrap = false;
    CellStyle pen;
    Charsets charsets;
    bool origin = false;
  };

  // VtHandler.
  void Text(std::string_view text) override;
  void Control(std::uint8_t code) override;
  void Escape(const VtSequence& sequence) override;
  void Csi(const VtSequence& sequence) override;
  void Osc(const VtOsc& osc) override;
  void Dcs(const VtSequence& header, std::string_view text) override;
  void DroppedString(VtString) override {}

  // Performs a row's screen operation; false where the sequence turns out to do nothing
  // (malformed, or out of range), and then the terminal gets nothing either.
  bool Perform(ScreenOp op, const VtSequence& sequence);
  // The SM, RM, DECSET or DECRST parameters one by one, each as its mode's row says.
  void SetModes(const VtSequence& sequence, bool dec, bool on);
  bool SetMode(ScreenOp op, bool on);
  // What follows a passed sequence of `terminal`'s kind.
  void AfterPassing(ToTerminal terminal);
  // The state of a mode for DECRQM: 1 set, 2 reset, 0 not kept.
  int ModeState(ScreenOp op) const;

  // The screen operations.
  void Print(std::string_view text);
  void PutCharacter(char32_t ch);
  void AddCombiningMark(char32_t mark);
  void Wrap();
  void LineFeed();
  void ReverseIndex();
  void CarriageReturn();
  void Backspace();
  void TabForward(int count);
  void TabBackward(int count);
  void MoveTo(int row, int col);
  void MoveToOrigin(int row, int col);
  void ScrollRegionUp(int count, bool into_history);
  void ScrollRegionDown(int count);
  void InsertLines(int count, bool insert);
  bool EraseDisplay(int how);
  bool EraseLine(int how);
  void SaveCursor();
  void RestoreCursor();
  void SwitchScreen(bool alternate);
  void FullReset();
  void SoftReset();
  void ResetMargins();
  void AlignmentPattern();
  void Repeat(int count);

  // The answers.
  void ReportStatus(int which, bool dec);
  void ReportMode(const VtSequence& sequence, bool dec);
  void ReportSetting(std::string_view request);
  void ReportColour(const VtOsc& osc);

  ScreenPage& Page() { return alternate_ ? alternate_page_ : main_page_; }
  const ScreenPage& Page() const { return alternate_ ? alternate_page_ : main_page_; }
  // The columns the cursor's row writes up to and returns to, by the left and right margins.
  int RightEdge() const;
  int LeftEdge() const;
  bool InsideColumns() const;
  bool WholeWidthRegion() const;
  Cell Erased() const { return ErasedCell(pen_); }

  VtParser parser_;
  int rows_;
  int columns_;
  ScreenPage main_page_;
  ScreenPage alternate_page_;  // blank until first shown
  bool alternate_ = false;

  ScreenPosition cursor_;
  bool pending_wrap_ = false;  // a character went into the last column; the next one wraps first
  int top_ = 0;
  int bottom_ = 0;
  int left_ = 0;
  int right_ = 0;
  bool left_right_margins_ = false;  // DECLRMM
  bool origin_ = false;
  bool autowrap_ = true;
  bool insert_ = false;
  bool reverse_video_ = false;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  std::optional<bool> cursor_blink_;  // as mode 12 last set it, since DECSCUSR
  CellStyle pen_;
  Charsets charsets_;
  std::vector<bool> tab_stops_;
  std::array<std::optional<SavedCursor>, 2> saved_;  // DECSC's, for the main and alternate screens
  char32_t last_character_ = 0;                      // for REP
  ShellModes modes_;
  std::string title_;
  std::string icon_name_;
  int bells_ = 0;
  Scrollback scrollback_;

  // What the terminal gets: appended through Terminal(), which first appends the stretch of the
  // read that passes byte for byte (text as it came, and the controls passed as themselves), so
  // that a flood is copied once, not a line at a time.
  std::string& Terminal();
  void PassText(std::string_view text);
  void PassControl(char code);
  std::string for_terminal_;
  std::string_view read_;  // the bytes Feed has now
  const char* passed_from_ = nullptr;
  const char* passed_to_ = nullptr;
  std::string output_;
  OwnModes own_;
  std::string foreground_;
  std::string background_;
};

}  // namespace tambrix
