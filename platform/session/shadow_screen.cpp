/*
 * Keeps a shadow copy of the shell's terminal screen, fed by a VT parser that calls back here for
 * each text run, control, escape, CSI, OSC and DCS. Each one is looked up in the sequence tables,
 * performed on the shadow's state, and then passed to the real terminal, rebuilt, or dropped, as
 * the table row says. Passed bytes build up in for_terminal_, but text taken straight from the
 * current read is first kept only as a pointer range (passed_from_ to passed_to_). Terminal()
 * copies that range in before anything else is appended. Answers to queries collect in output_
 * instead. Callers drain everything with TakeForTerminal, TakeOutput and TakeBells after each
 * Feed.
 */
#include "platform/session/shadow_screen.h"

#include <algorithm>
#include <utility>

#include "platform/information_options.h"
#include "platform/session/graphic_rendition.h"
#include "platform/session/printable_text.h"
#include "platform/session/row_edits.h"
#include "platform/terminal/sgr.h"

namespace tambrix {
namespace {

// How much of a title or icon name is kept and passed on.
constexpr std::size_t kTitleChars = 256;
// The longest working directory, hyperlink or prompt mark passed on; longer ones are dropped.
constexpr std::size_t kMarkBytes = 2048;

// Marks the rows whose sequences are copied to the real terminal as parsed. Every other ToTerminal
// value only changes the shadow, except kSanitized, which Osc rebuilds itself.
bool Passes(ToTerminal terminal) {
  switch (terminal) {
    case ToTerminal::kPassed:
    case ToTerminal::kPassedThenOurs:
    case ToTerminal::kPassedThenOurKeyboard:
    case ToTerminal::kPassedWithSgrMouse: return true;
    default: return false;
  }
}

// A sequence as the terminal is given it, from what was parsed: 7-bit, numbers as bounded,
// ':' and left-out parameters kept.
void AppendCsi(const VtSequence& sequence, std::string& out) {
  out += "\x1b[";
  if (sequence.marker != 0) out += sequence.marker;
  for (int i = 0; i < sequence.count; ++i) {
    // A ':' ties a parameter to the one before it as a sub-parameter. The first parameter never
    // gets a separator.
    if (i > 0) out += sequence.parameters[i].sub ? ':' : ';';
    // A negative value is a left-out parameter: its separator is written but not its number, so
    // parameters 1, -1, 5 come out again as "1;;5".
    if (sequence.parameters[i].value >= 0) AppendNumber(out, sequence.parameters[i].value);
  }
  out.append(sequence.intermediates.data(), sequence.intermediate_count);
  out += sequence.final;
}

// An empty sequence for the ops reached from single control codes, which take nothing from the
// parameters.
const VtSequence kNoSequence{};

}  // namespace

ShadowScreen::ShadowScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  main_page_.Reset(rows, columns);
  ResetMargins();
  tab_stops_.resize(columns);
  // Tab stops start every eight columns from column 0: on 80 columns that is 0, 8, …, 72.
  for (int col = 0; col < columns; ++col) tab_stops_[col] = col % 8 == 0;
}

void ShadowScreen::Feed(std::string_view bytes) {
  // read_ refers to the bytes only during this call, so PassText can point into them. The closing
  // Terminal() copies any range still pending before the bytes may go away.
  read_ = bytes;
  parser_.Feed(bytes, *this);
  Terminal();
  read_ = {};
}

// Copies the pending range of the read into for_terminal_ and returns it. Anything appended
// afterwards therefore stays in order behind the passed text.
std::string& ShadowScreen::Terminal() {
  if (passed_to_ != passed_from_) for_terminal_.append(passed_from_, passed_to_);
  passed_from_ = passed_to_ = nullptr;
  return for_terminal_;
}

void ShadowScreen::PassText(std::string_view text) {
  // Text that starts exactly where the pending range ends only lengthens the range. A run of
  // callbacks over one read thus costs a single copy.
  if (passed_to_ != nullptr && text.data() == passed_to_) {
    passed_to_ += text.size();
    return;
  }
  Terminal();
  // Text from the read itself is kept as a place in it; other text (a replacement character, a
  // character the last read cut) is copied.
  if (text.data() >= read_.data() && text.data() + text.size() <= read_.data() + read_.size()) {
    passed_from_ = text.data();
    passed_to_ = passed_from_ + text.size();
  } else {
    for_terminal_ += text;
  }
}

void ShadowScreen::PassControl(char code) {
  // The bound check keeps the dereference inside the read. A control byte that is the read's very
  // next byte lengthens the range like text; any other is appended by itself.
  if (passed_to_ != nullptr && passed_to_ < read_.data() + read_.size() && *passed_to_ == code) {
    ++passed_to_;
    return;
  }
  Terminal() += code;
}

// Hands over and empties what has built up for the terminal. A range still pending is not
// included, so this belongs after Feed, which copies it in.
std::string ShadowScreen::TakeForTerminal() { return std::exchange(for_terminal_, {}); }

std::string ShadowScreen::TakeOutput() { return std::exchange(output_, {}); }

// ReportColour answers query number 10 with the foreground and any other colour query with the
// background. An empty string leaves that query unanswered.
void ShadowScreen::SetTerminalColours(std::string foreground, std::string background) {
  foreground_ = std::move(foreground);
  background_ = std::move(background);
}

// own_'s bytes are what AfterPassing appends after a passed sequence whose row says the terminal's
// modes or keyboard need setting again.
void ShadowScreen::SetOwnModes(OwnModes modes) { own_ = std::move(modes); }

// The number of BELs performed since the last take; the count starts again at zero.
int ShadowScreen::TakeBells() { return std::exchange(bells_, 0); }

void ShadowScreen::AfterPassing(ToTerminal terminal) {
  if (terminal == ToTerminal::kPassedThenOurs) Terminal() += own_.after_reset;
  if (terminal == ToTerminal::kPassedThenOurKeyboard) Terminal() += own_.keyboard;
}

void ShadowScreen::Text(std::string_view text) {
  // The terminal gets the bytes as the shell wrote them, and Print puts the same text into the
  // shadow's cells.
  PassText(text);
  Print(text);
}

void ShadowScreen::Control(std::uint8_t code) {
  const SequenceRow* row = FindControl(code);
  // A control goes on only if its row exists, Perform accepted it and the row passes it.
  if (row == nullptr || !Perform(row->op, kNoSequence) || !Passes(row->terminal)) return;
  // A C0 code goes as its own byte. An 8-bit C1 code goes in its 7-bit form, ESC followed by code
  // − 0x40, so 0x85 becomes ESC E.
  if (code < 0x20) {
    PassControl(static_cast<char>(code));
  } else {
    Terminal() += '\x1b';
    for_terminal_ += static_cast<char>(code - 0x40);
  }
}

void ShadowScreen::Escape(const VtSequence& sequence) {
  const SequenceRow* row = FindEscape(sequence);
  if (row == nullptr || !Perform(row->op, sequence) || !Passes(row->terminal)) return;
  // Rebuilt from the parsed parts: ESC, the intermediates, then the final byte.
  Terminal() += '\x1b';
  for_terminal_.append(sequence.intermediates.data(), sequence.intermediate_count);
  for_terminal_ += sequence.final;
  AfterPassing(row->terminal);
}

void ShadowScreen::Csi(const VtSequence& sequence) {
  const SequenceRow* row = FindCsi(sequence);
  if (row == nullptr) return;
  switch (row->op) {
    // Mode requests are handled one parameter at a time in SetModes, because each mode has its own
    // row.
    case ScreenOp::kSetModes: SetModes(sequence, false, true); return;
    case ScreenOp::kResetModes: SetModes(sequence, false, false); return;
    case ScreenOp::kSetDecModes: SetModes(sequence, true, true); return;
    case ScreenOp::kResetDecModes: SetModes(sequence, true, false); return;
    // The pen, and what reaches the terminal after the flushed range, are both left to
    // ApplyGraphicRendition.
    case ScreenOp::kGraphicRendition: ApplyGraphicRendition(sequence, pen_, Terminal()); return;
    case ScreenOp::kRepeat: {
      // Repeats as many as the screen holds at most, and the terminal is told that many.
      VtSequence bounded = sequence;
      // The count is clamped to the screen's size: a 0 becomes 1, and on 24 × 80 a request for
      // 99999 becomes 1920.
      bounded.parameters[0] = {std::clamp(sequence.Number(0, 1), 1, rows_ * columns_), false};
      bounded.count = 1;
      // With no character printed yet there is nothing to repeat, and the terminal is not told
      // either.
      if (last_character_ == 0) return;
      Repeat(bounded.parameters[0].value);
      AppendCsi(bounded, Terminal());
      return;
    }
    default: break;
  }
  // Any other op goes to the terminal only if the shadow performed it, so the terminal never gets
  // a sequence the shadow did not follow.
  if (!Perform(row->op, sequence) || !Passes(row->terminal)) return;
  AppendCsi(sequence, Terminal());
  AfterPassing(row->terminal);
}

void ShadowScreen::SetModes(const VtSequence& sequence, bool dec, bool on) {
  // Each mode is sent as a sequence of its own, so one request naming two modes can pass one and
  // drop the other.
  for (int i = 0; i < sequence.count; ++i) {
    const VtParameter& parameter = sequence.parameters[i];
    // Sub-parameters and left-out parameters name no mode.
    if (parameter.sub || parameter.value < 0) continue;
    const SequenceRow* row = FindMode(dec, parameter.value);
    if (row == nullptr || !SetMode(row->op, on) || !Passes(row->terminal)) continue;
    Terminal() += dec ? "\x1b[?" : "\x1b[";
    AppendNumber(for_terminal_, parameter.value);
    for_terminal_ += on ? 'h' : 'l';
    // The terminal reports the mouse in the one encoding the key decoder reads.
    if (row->terminal == ToTerminal::kPassedWithSgrMouse && on) for_terminal_ += "\x1b[?1006h";
    AfterPassing(row->terminal);
  }
}

void ShadowScreen::Osc(const VtOsc& osc) {
  const SequenceRow* row = FindOsc(osc);
  if (row == nullptr) return;
  // Colour queries are answered here and never reach the terminal.
  if (row->op == ScreenOp::kColourQuery) {
    ReportColour(osc);
    return;
  }
  if (row->terminal == ToTerminal::kPassed) {
    // Passed OSCs carry no text.
    Terminal() += "\x1b]";
    AppendNumber(for_terminal_, osc.number);
    for_terminal_ += osc.bell ? "\a" : "\x1b\\";
    return;
  }
  // Rows that are neither passed nor sanitized are dropped.
  if (row->terminal != ToTerminal::kSanitized) return;
  std::string text;
  bool title = false;
  switch (row->op) {
    case ScreenOp::kTitleAndIconName:
    case ScreenOp::kIconName:
    case ScreenOp::kTitle:
      title = true;
      // Cut to kTitleChars of printable text. kTitleAndIconName sets both title_ and icon_name_;
      // the other two set only their own.
      text = PrintableText(osc.text, kTitleChars);
      if (row->op != ScreenOp::kIconName) title_ = text;
      if (row->op != ScreenOp::kTitle) icon_name_ = text;
      break;
    default:
      // An address cut short would lead somewhere else: one that is not wholly printable, or too
      // long, is not passed at all.
      if (osc.text.size() > kMarkBytes || PrintableText(osc.text, kMarkBytes) != osc.text) return;
      text = osc.text;
      break;
  }
  Terminal() += "\x1b]";
  AppendNumber(for_terminal_, osc.number);
  // A command without text (foot's visual bell) goes as its terminal knows it, with no ';' before
  // nothing; an empty title is still a title, and keeps its ';'.
  if (title || !text.empty()) for_terminal_ += ';';
  for_terminal_ += text;
  // Always ended by ST: terminals take it, and a BEL that a terminal did not take as the end
  // would ring.
  for_terminal_ += "\x1b\\";
}

void ShadowScreen::Dcs(const VtSequence& header, std::string_view text) {
  // Only a status-string request is answered; no DCS is passed to the terminal.
  const SequenceRow* row = FindDcs(header);
  if (row != nullptr && row->op == ScreenOp::kRequestStatusString) ReportSetting(text);
}

bool ShadowScreen::Perform(ScreenOp op, const VtSequence& sequence) {
  // Returns false for an op it does not perform or for arguments it refuses, and the callers then
  // pass nothing. count is the first parameter, with 0 taken as 1.
  const int count = std::max(sequence.Number(0, 1), 1);
  switch (op) {
    case ScreenOp::kNothing: return true;
    case ScreenOp::kBell: ++bells_; return true;
    case ScreenOp::kBackspace: Backspace(); return true;
    case ScreenOp::kTab: TabForward(1); return true;
    case ScreenOp::kLineFeed:
      LineFeed();
      // In newline mode a line feed also returns the carriage.
      if (modes_.newline) CarriageReturn();
      return true;
    case ScreenOp::kCarriageReturn: CarriageReturn(); return true;
    case ScreenOp::kShiftOut: charsets_.shifted = 1; return true;
    case ScreenOp::kShiftIn: charsets_.shifted = 0; return true;
    case ScreenOp::kLockingShift2: charsets_.shifted = 2; return true;
    case ScreenOp::kLockingShift3: charsets_.shifted = 3; return true;
    case ScreenOp::kIndex: LineFeed(); return true;
    case ScreenOp::kNextLine:
      LineFeed();
      CarriageReturn();
      return true;
    case ScreenOp::kTabSet: tab_stops_[cursor_.col] = true; return true;
    case ScreenOp::kReverseIndex: ReverseIndex(); return true;
    case ScreenOp::kSingleShift2: charsets_.single_shift = 2; return true;
    case ScreenOp::kSingleShift3: charsets_.single_shift = 3; return true;
    case ScreenOp::kSaveCursor: SaveCursor(); return true;
    case ScreenOp::kRestoreCursor: RestoreCursor(); return true;
    case ScreenOp::kKeypadApplication: modes_.keypad_application = true; return true;
    case ScreenOp::kKeypadNumeric: modes_.keypad_application = false; return true;
    case ScreenOp::kFullReset: FullReset(); return true;
    case ScreenOp::kAlignmentPattern: AlignmentPattern(); return true;
    case ScreenOp::kDesignateCharset: {
      // A final byte of '0' designates DEC graphics, 'A' the UK set, and anything else ASCII.
      const Charset charset = sequence.final == '0'   ? Charset::kDecGraphics
                              : sequence.final == 'A' ? Charset::kUk
                                                      : Charset::kAscii;
      // The slot comes from the intermediate's distance from '(': '(' gives 0 and ')' gives 1.
      charsets_.designated[sequence.Intermediate() - '('] = charset;
      return true;
    }
    case ScreenOp::kInsertCharacters:
    case ScreenOp::kDeleteCharacters: {
      // Editing cancels a pending wrap. A cursor outside the left and right margins leaves the
      // line as it is.
      pending_wrap_ = false;
      if (!InsideColumns()) return true;
      const std::span<Cell> cells = Page().Cells(cursor_.row);
      if (op == ScreenOp::kInsertCharacters) {
        InsertCells(cells, cursor_.col, RightEdge() + 1, count, Erased());
      } else {
        DeleteCells(cells, cursor_.col, RightEdge() + 1, count, Erased());
      }
      return true;
    }
    case ScreenOp::kCursorUp:
    case ScreenOp::kCursorPrecedingLine:
      // The cursor stops at the top margin if it started at or below it, and otherwise at row 0.
      // From row 10 with top_ 5, a move up by 20 ends on row 5.
      MoveTo(std::max(cursor_.row - count, cursor_.row >= top_ ? top_ : 0), cursor_.col);
      if (op == ScreenOp::kCursorPrecedingLine) CarriageReturn();
      return true;
    case ScreenOp::kCursorDown:
    case ScreenOp::kCursorNextLine:
    case ScreenOp::kRowForward:
      // The same bound downwards: the bottom margin, or the last row when the cursor starts below
      // that margin.
      MoveTo(std::min(cursor_.row + count, cursor_.row <= bottom_ ? bottom_ : rows_ - 1), cursor_.col);
      if (op == ScreenOp::kCursorNextLine) CarriageReturn();
      return true;
    case ScreenOp::kCursorForward:
    case ScreenOp::kColumnForward:
      MoveTo(cursor_.row, std::min(cursor_.col + count, RightEdge()));
      return true;
    case ScreenOp::kCursorBackward:
      MoveTo(cursor_.row, std::max(cursor_.col - count, LeftEdge()));
      return true;
    // MoveToOrigin takes coordinates relative to the origin, so the current row is made relative
    // first.
    case ScreenOp::kCursorColumn: MoveToOrigin(cursor_.row - (origin_ ? top_ : 0), count - 1); return true;
    case ScreenOp::kRowAbsolute:
      // The column is made relative only when both origin mode and left/right margins are on.
      MoveToOrigin(count - 1, cursor_.col - (origin_ && left_right_margins_ ? left_ : 0));
      return true;
    case ScreenOp::kCursorPosition:
      MoveToOrigin(count - 1, std::max(sequence.Number(1, 1), 1) - 1);
      return true;
    case ScreenOp::kTabForward: TabForward(count); return true;
    case ScreenOp::kTabBackward: TabBackward(count); return true;
    case ScreenOp::kEraseDisplay: return EraseDisplay(sequence.Number(0, 0));
    case ScreenOp::kEraseLine: return EraseLine(sequence.Number(0, 0));
    case ScreenOp::kInsertLines: InsertLines(count, true); return true;
    case ScreenOp::kDeleteLines: InsertLines(count, false); return true;
    case ScreenOp::kScrollUp: ScrollRegionUp(count, true); return true;
    case ScreenOp::kScrollDown:
      // With more parameters it is xterm's mouse highlight tracking, which nothing here does.
      if (sequence.count > 1) return false;
      ScrollRegionDown(count);
      return true;
    case ScreenOp::kEraseCharacters: {
      const std::span<Cell> cells = Page().Cells(cursor_.row);
      // Erasing stops at the screen's right edge, not at the right margin.
      EraseCells(cells, cursor_.col, std::min(cursor_.col + count, columns_), Erased());
      return true;
    }
    case ScreenOp::kTabClear:
      // 0 clears the stop at the cursor and 3 clears all of them. Any other value is refused, so
      // it is not passed.
      if (sequence.Number(0, 0) == 0) {
        tab_stops_[cursor_.col] = false;
      } else if (sequence.Number(0, 0) == 3) {
        std::fill(tab_stops_.begin(), tab_stops_.end(), false);
      } else {
        return false;
      }
      return true;
    case ScreenOp::kTopBottomMargins: {
      // A top of 0 or none is row 1, and a bottom of 0 or past the screen is the last row. On 24
      // rows "5;30" gives top_ 4 and bottom_ 23. The top must lie above the bottom, and the cursor
      // goes home afterwards.
      const int top = std::max(sequence.Number(0, 1), 1);
      int bottom = sequence.Number(1, rows_);
      if (bottom == 0 || bottom > rows_) bottom = rows_;
      if (top >= bottom) return false;
      top_ = top - 1;
      bottom_ = bottom - 1;
      MoveToOrigin(0, 0);
      return true;
    }
    case ScreenOp::kLeftRightMarginsOrSaveCursor: {
      // Without left/right margin mode this sequence saves the cursor instead.
      if (!left_right_margins_) {
        SaveCursor();
        return true;
      }
      const int left = std::max(sequence.Number(0, 1), 1);
      int right = sequence.Number(1, columns_);
      if (right == 0 || right > columns_) right = columns_;
      if (left >= right) return false;
      left_ = left - 1;
      right_ = right - 1;
      MoveToOrigin(0, 0);
      return true;
    }
    case ScreenOp::kRestoreCursorSco: RestoreCursor(); return true;
    case ScreenOp::kCursorStyle: {
      const int style = sequence.Number(0, 0);
      // Styles 0 to 6 are accepted. Setting one drops any explicit blink, so ModeState then takes
      // the blink from the style: odd styles blink.
      if (style > 6) return false;
      cursor_style_ = style;
      cursor_blink_.reset();
      return true;
    }
    case ScreenOp::kSoftReset: SoftReset(); return true;
    case ScreenOp::kDeviceAttributes:
      // A VT220 with ANSI colour.
      if (sequence.Number(0, 0) == 0) output_ += "\x1b[?62;22c";
      return true;
    case ScreenOp::kSecondaryDeviceAttributes:
      if (sequence.Number(0, 0) == 0) output_ += "\x1b[>1;0;0c";
      return true;
    case ScreenOp::kStatusReport: ReportStatus(sequence.Number(0, 0), false); return true;
    case ScreenOp::kExtendedCursorReport: ReportStatus(sequence.Number(0, 0), true); return true;
    case ScreenOp::kRequestMode: ReportMode(sequence, false); return true;
    case ScreenOp::kRequestDecMode: ReportMode(sequence, true); return true;
    case ScreenOp::kReportVersion:
      if (sequence.Number(0, 0) == 0) {
        output_ += "\x1bP>|tambrix ";
        output_ += TambrixVersion();
        output_ += "\x1b\\";
      }
      return true;
    default: return false;
  }
}

bool ShadowScreen::SetMode(ScreenOp op, bool on) {
  // Turning off any tracking mode clears tracking, even if a different mode was the one on.
  const auto mouse = [this, on](MouseTracking tracking) {
    if (on) {
      modes_.mouse = tracking;
    } else {
      modes_.mouse = MouseTracking::kNone;
    }
  };
  // Turning off an encoding falls back to the default only if that encoding is the one chosen.
  const auto encoding = [this, on](MouseEncoding chosen) {
    if (on) {
      modes_.mouse_encoding = chosen;
    } else if (modes_.mouse_encoding == chosen) {
      modes_.mouse_encoding = MouseEncoding::kDefault;
    }
  };
  switch (op) {
    case ScreenOp::kNothing: return true;
    case ScreenOp::kModeInsert: insert_ = on; return true;
    case ScreenOp::kModeNewline: modes_.newline = on; return true;
    case ScreenOp::kModeCursorKeys: modes_.cursor_keys_application = on; return true;
    case ScreenOp::kModeReverseVideo: reverse_video_ = on; return true;
    case ScreenOp::kModeOrigin:
      origin_ = on;
      MoveToOrigin(0, 0);
      return true;
    case ScreenOp::kModeAutowrap:
      autowrap_ = on;
      // With autowrap off, a wrap left pending from the last column must not happen.
      if (!on) pending_wrap_ = false;
      return true;
    case ScreenOp::kModeCursorBlink: cursor_blink_ = on; return true;
    case ScreenOp::kModeCursorVisible: cursor_visible_ = on; return true;
    case ScreenOp::kModeAlternateScreen: SwitchScreen(on); return true;
    case ScreenOp::kModeAlternateScreenClear:
      // Leaving this alternate screen clears it first, so its contents are gone when it is next
      // shown.
      if (!on && alternate_) alternate_page_.EraseRows(0, rows_, Erased());
      SwitchScreen(on);
      return true;
    case ScreenOp::kModeSaveCursor:
      if (on) {
        SaveCursor();
      } else {
        RestoreCursor();
      }
      return true;
    case ScreenOp::kModeAlternateScreenSave:
      if (on) {
        // The cursor is saved only on entry from the main screen, so setting the mode twice keeps
        // the main screen's cursor.
        if (!alternate_) SaveCursor();
        SwitchScreen(true);
        alternate_page_.EraseRows(0, rows_, Erased());
      } else {
        SwitchScreen(false);
        RestoreCursor();
      }
      return true;
    case ScreenOp::kModeKeypad: modes_.keypad_application = on; return true;
    case ScreenOp::kModeLeftRightMargins:
      left_right_margins_ = on;
      // Without the mode, the margins are the full width again.
      if (!on) {
        left_ = 0;
        right_ = columns_ - 1;
      }
      return true;
    case ScreenOp::kModeMouseX10: mouse(MouseTracking::kPress); return true;
    case ScreenOp::kModeMouseClick: mouse(MouseTracking::kClick); return true;
    case ScreenOp::kModeMouseDrag: mouse(MouseTracking::kDrag); return true;
    case ScreenOp::kModeMouseAnyMotion: mouse(MouseTracking::kAnyMotion); return true;
    case ScreenOp::kModeFocusReports: modes_.focus_reports = on; return true;
    case ScreenOp::kModeMouseUtf8: encoding(MouseEncoding::kUtf8); return true;
    case ScreenOp::kModeMouseSgr: encoding(MouseEncoding::kSgr); return true;
    case ScreenOp::kModeMouseUrxvt: encoding(MouseEncoding::kUrxvt); return true;
    case ScreenOp::kModeMouseSgrPixels: encoding(MouseEncoding::kSgrPixels); return true;
    case ScreenOp::kModeAlternateScroll: modes_.alternate_scroll = on; return true;
    case ScreenOp::kModeBracketedPaste: modes_.bracketed_paste = on; return true;
    default: return false;
  }
}

// The state a mode report gives: 1 for set, 2 for reset, 0 for an op it knows nothing of.
int ShadowScreen::ModeState(ScreenOp op) const {
  const auto state = [](bool on) { return on ? 1 : 2; };
  switch (op) {
    case ScreenOp::kModeInsert: return state(insert_);
    case ScreenOp::kModeNewline: return state(modes_.newline);
    case ScreenOp::kModeCursorKeys: return state(modes_.cursor_keys_application);
    case ScreenOp::kModeReverseVideo: return state(reverse_video_);
    case ScreenOp::kModeOrigin: return state(origin_);
    case ScreenOp::kModeAutowrap: return state(autowrap_);
    case ScreenOp::kModeCursorBlink:
      return state(cursor_blink_.value_or(cursor_style_ != 0 && cursor_style_ % 2 == 1));
    case ScreenOp::kModeCursorVisible: return state(cursor_visible_);
    case ScreenOp::kModeAlternateScreen:
    case ScreenOp::kModeAlternateScreenClear:
    case ScreenOp::kModeAlternateScreenSave: return state(alternate_);
    // This mode always reads as reset, because no state is kept for it.
    case ScreenOp::kModeSaveCursor: return state(false);
    case ScreenOp::kModeKeypad: return state(modes_.keypad_application);
    case ScreenOp::kModeLeftRightMargins: return state(left_right_margins_);
    case ScreenOp::kModeMouseX10: return state(modes_.mouse == MouseTracking::kPress);
    case ScreenOp::kModeMouseClick: return state(modes_.mouse == MouseTracking::kClick);
    case ScreenOp::kModeMouseDrag: return state(modes_.mouse == MouseTracking::kDrag);
    case ScreenOp::kModeMouseAnyMotion: return state(modes_.mouse == MouseTracking::kAnyMotion);
    case ScreenOp::kModeFocusReports: return state(modes_.focus_reports);
    case ScreenOp::kModeMouseUtf8: return state(modes_.mouse_encoding == MouseEncoding::kUtf8);
    case ScreenOp::kModeMouseSgr: return state(modes_.mouse_encoding == MouseEncoding::kSgr);
    case ScreenOp::kModeMouseUrxvt: return state(modes_.mouse_encoding == MouseEncoding::kUrxvt);
    case ScreenOp::kModeMouseSgrPixels: return state(modes_.mouse_encoding == MouseEncoding::kSgrPixels);
    case ScreenOp::kModeAlternateScroll: return state(modes_.alternate_scroll);
    case ScreenOp::kModeBracketedPaste: return state(modes_.bracketed_paste);
    default: return 0;
  }
}

void ShadowScreen::ReportStatus(int which, bool dec) {
  // Request 5 gets "CSI 0 n", but only in the ANSI form.
  if (which == 5 && !dec) {
    output_ += "\x1b[0n";
    return;
  }
  if (which != 6) return;
  // Within the margins where origin mode is set.
  output_ += dec ? "\x1b[?" : "\x1b[";
  // Relative to the margins in origin mode: with top_ 4 and the cursor on row 9, the row reported
  // is 6.
  AppendNumber(output_, cursor_.row + 1 - (origin_ ? top_ : 0));
  output_ += ';';
  AppendNumber(output_, cursor_.col + 1 - (origin_ && left_right_margins_ ? left_ : 0));
  output_ += dec ? ";1R" : "R";
}

void ShadowScreen::ReportMode(const VtSequence& sequence, bool dec) {
  // A missing number gets no answer. An unknown mode still gets one, with state 0.
  const int number = sequence.Number(0, -1);
  if (number < 0) return;
  const SequenceRow* row = FindMode(dec, number);
  output_ += dec ? "\x1b[?" : "\x1b[";
  AppendNumber(output_, number);
  output_ += ';';
  AppendNumber(output_, row != nullptr ? ModeState(row->op) : 0);
  output_ += "$y";
}

void ShadowScreen::ReportSetting(std::string_view request) {
  std::string setting;
  // "m" gives the pen, "r" the top and bottom margins, "s" the left and right, " q" the cursor
  // style. With margins 4..23, "r" is answered as "ESC P 1 $ r 5;24r ESC \".
  if (request == "m") {
    AppendPenParameters(pen_, setting);
  } else if (request == "r" || request == "s") {
    AppendNumber(setting, (request == "r" ? top_ : left_) + 1);
    setting += ';';
    AppendNumber(setting, (request == "r" ? bottom_ : right_) + 1);
  } else if (request == " q") {
    AppendNumber(setting, cursor_style_);
  } else {
    // Any other request is answered as invalid, with no setting.
    output_ += "\x1bP0$r\x1b\\";
    return;
  }
  output_ += "\x1bP1$r";
  output_ += setting;
  output_ += request;
  output_ += "\x1b\\";
}

void ShadowScreen::ReportColour(const VtOsc& osc) {
  const std::string& colour = osc.number == 10 ? foreground_ : background_;
  // Only "?" queries are answered, and only when a colour is known. The answer ends with BEL or
  // ST, as the query did.
  if (osc.text != "?" || colour.empty()) return;
  output_ += "\x1b]";
  AppendNumber(output_, osc.number);
  output_ += ';';
  output_ += colour;
  output_ += osc.bell ? "\a" : "\x1b\\";
}

}  // namespace tambrix
