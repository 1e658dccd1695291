#pragma once

#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/session/sequence_guard.h"

namespace tambrix {

// Every fault of libvterm 0.1.4 that the shell's output can reach, each checked against its
// source, and how it is kept from happening. The repairs in the code name their row.
enum class LibvtermFault : std::uint8_t {
  kUtf8CutBetweenWrites,
  kTextArrayOverrun,
  kStringEscapeSplit,
  kStatusRequestFormat,
  kC1ControlWidth,
  kRepeatWithoutWidth,
  kTooManyParameters,
  kOnlyFirstMode,
  kResetLeavesModes,
  kCursorShapeOwn,
  kWidthsOfItsOwn,
};

struct LibvtermFaultRow {
  LibvtermFault fault;
  std::string_view what;
  std::string_view where;  // in libvterm 0.1.4's source
  std::string_view repair;
};

inline constexpr std::array<LibvtermFaultRow, 11> kLibvtermFaults = {{
    {LibvtermFault::kUtf8CutBetweenWrites,
     "a UTF-8 character cut by the end of a write after other text decodes as U+FFFD", "state.c on_text",
     "the cut character's bytes wait for the next piece (SequenceGuard::WholeCharacters)"},
    {LibvtermFault::kTextArrayOverrun,
     "text after a broken UTF-8 character can decode into one character more than the array of "
     "as many as there are bytes left in the write holds",
     "state.c on_text (codepoints[len])", "every write ends with a NUL, which the parser passes over"},
    {LibvtermFault::kStringEscapeSplit,
     "the string an ST (ESC \\) ends is measured to the byte before the backslash; when the ESC "
     "was in an earlier write or a control came between, that length is -1 and it reads before "
     "the bytes it was given",
     "parser.c vterm_input_write (ESC_IN_STRING)",
     "a control right after an ESC in a string is dropped; the ESC waits to go with the byte after it"},
    {LibvtermFault::kStatusRequestFormat,
     "a DECRQSS for a setting it does not know crashes it on a bad format string; DCS strings "
     "share the ST fault",
     "state.c request_status_string",
     "DCS strings never reach it; the requests it answers are given to it whole, others are "
     "answered as unknown (ESC P 0 $ r ESC \\)"},
    {LibvtermFault::kC1ControlWidth,
     "a C1 control written in UTF-8 (U+0080-U+009F) is text of width -1: the cursor goes left "
     "of the first column and the next HTS writes before the tab-stop array",
     "state.c on_text, set_col_tabstop", "the byte that completes one completes U+00A0 instead: a blank"},
    {LibvtermFault::kRepeatWithoutWidth,
     "REP loops for ever over a last glyph of no width (a lone combining mark, nothing yet)",
     "state.c on_csi (REP)", "REP's final byte becomes CAN unless the last glyph drawn had a width"},
    {LibvtermFault::kTooManyParameters, "a 17th CSI parameter is written past the 16 slots",
     "parser.c vterm_input_write (CSI_ARGS), CSI_ARGS_MAX",
     "the sequence is cancelled (CAN) at the separator that would overflow, and its rest dropped"},
    {LibvtermFault::kOnlyFirstMode,
     "SM, RM, DECSET and DECRST apply only their first parameter (ESC [ ? 1006 ; 1000 h never "
     "starts mouse reporting)",
     "state.c on_csi (SM, RM, DEC private mode set and reset)",
     "a mode sequence of several parameters is cancelled at its final byte and given as one "
     "sequence per parameter"},
    {LibvtermFault::kResetLeavesModes,
     "a full reset (ESC c) leaves the mouse mode and its encoding, and leaves the alternate "
     "screen without a callback, so the screen still shows it",
     "state.c vterm_state_reset",
     "after it libvterm is told to leave the alternate screen, erase, and end mouse reporting "
     "and its encoding"},
    {LibvtermFault::kCursorShapeOwn,
     "DECSCUSR 0 or without a parameter (the terminal's own cursor), a full and a soft reset "
     "(DECSTR, which the reset command sends) give a blinking block, which the terminal would "
     "then be told",
     "state.c on_csi (DECSCUSR, DECSTR), vterm_state_reset",
     "after any of them the screen is told the shape is the terminal's own (0)"},
    {LibvtermFault::kWidthsOfItsOwn,
     "character widths come from a wcwidth of Unicode 5.0 and a table of its own, which "
     "terminals of today disagree with for emoji and newer characters",
     "unicode.c vterm_unicode_width",
     "text is drawn without it (the shortcut) or written as is (the renderer) only in ranges "
     "all agree take one column (SurelyOneColumn)"},
}};

// libvterm's state layer for the shell's output, fed through the guard that keeps every fault
// above from it (SequenceGuard, with the TextState it follows). Owns the VTerm: its parsed
// output reaches the screen through the state callbacks given here, every one of which must be
// set; answers for the shell (libvterm's and the guard's) queue up here.
class VtermModel : private LibvtermWrites {
 public:
  VtermModel(int rows, int columns, const VTermStateCallbacks& callbacks, void* user);
  ~VtermModel();
  VtermModel(const VtermModel&) = delete;
  VtermModel& operator=(const VtermModel&) = delete;

  // A piece of the shell's output as read: gives libvterm its first character if it finishes
  // one the last piece cut, holds back a character cut at its end, and returns the rest for
  // Parse (or for drawing without libvterm, see DrawsPlainTextAsItself).
  std::string_view WholeCharacters(std::string_view piece) { return guard_.WholeCharacters(piece); }

  // Shell output of whole characters, to libvterm past the guard.
  void Parse(std::string_view bytes) { guard_.Parse(bytes); }

  // Whether libvterm would now draw plain text (printable ASCII and SurelyOneColumn characters,
  // CR, LF, tab, backspace, bell) as a terminal with its usual modes does: no sequence under
  // way, the text state plain, the whole screen as the scroll region and margins, automatic
  // wrap on, and no row from `cursor_row` down of double width or height.
  bool DrawsPlainTextAsItself(int cursor_row);

  void Resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }

  VTermState* state() { return state_; }

  // Bytes for the shell's PTY; taking them empties the queue.
  std::string TakeOutput();

 private:
  void ToLibvterm(std::string_view write) override;
  void ToShell(std::string_view answer) override { output_.append(answer); }
  void TerminalsOwnCursorShape() override;

  static const VTermStateCallbacks kForwarding;

  VTerm* vterm_;
  VTermState* state_;
  const VTermStateCallbacks& callbacks_;  // the screen's
  void* user_;
  SequenceGuard guard_;
  std::string output_;
};

}  // namespace tambrix
