/*
 * Describes, as one compile-time table, how each control, escape, CSI, mode, OSC, DCS and
 * passed-over string from the shell is handled: the screen operation it maps to and what reaches
 * the terminal. Small builder functions fill each row with the key fields its form uses and set
 * the others to 0 or -1. BuildIndex then turns the table, while compiling, into direct lookup
 * arrays for controls, escapes and CSIs and a sorted key list for the forms found by number. The
 * Find functions compute the same keys from a parsed sequence and return the matching row, or
 * nullptr when none matches.
 */
#include "platform/session/sequence_table.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tambrix {
namespace {

using F = SequenceForm;
using Op = ScreenOp;
using T = ToTerminal;

// A C0 or C1 control: its code goes in the final-byte slot, which the controls array is indexed by
// directly, and -1 stands for no number.
constexpr SequenceRow Control(std::uint8_t code, std::string_view bytes, std::string_view name, Op op,
                              T terminal) {
  return {F::kControl, 0, 0, code, -1, bytes, name, op, terminal};
}
// An escape keyed by at most one intermediate (0 for none) and its final byte, which must lie in
// 0x30 to 0x7E for EscapeKey to stay inside its array.
constexpr SequenceRow Esc(char intermediate, char final, std::string_view bytes, std::string_view name, Op op,
                          T terminal) {
  return {F::kEscape, 0, intermediate, static_cast<std::uint8_t>(final), -1, bytes, name, op, terminal};
}
// A CSI keyed by its private marker (0, <, =, > or ?), at most one intermediate and a final byte
// in 0x40 to 0x7E.
constexpr SequenceRow Csi(char marker, char intermediate, char final, std::string_view bytes,
                          std::string_view name, Op op, T terminal) {
  return {F::kCsi, marker, intermediate, static_cast<std::uint8_t>(final), -1, bytes, name, op, terminal};
}
// An ANSI mode, found only by its number: marker, intermediate and final stay 0 so that FindMode
// builds the same key.
constexpr SequenceRow Mode(int number, std::string_view bytes, std::string_view name, Op op, T terminal) {
  return {F::kMode, 0, 0, 0, number, bytes, name, op, terminal};
}
// A DEC private mode, with a form and a '?' marker of its own, so that ANSI mode 4 (IRM) and DEC
// mode 4 (smooth scroll) get different keys.
constexpr SequenceRow DecMode(int number, std::string_view bytes, std::string_view name, Op op, T terminal) {
  return {F::kDecMode, '?', 0, 0, number, bytes, name, op, terminal};
}
// An OSC keyed by number and letter, the letter held in the final slot; numbered OSCs give letter
// 0, and the Linux console's forms give number -1 with a letter, as Osc(-1, 'P') does.
constexpr SequenceRow Osc(int number, char letter, std::string_view bytes, std::string_view name, Op op,
                          T terminal) {
  return {F::kOsc, 0, 0, static_cast<std::uint8_t>(letter), number, bytes, name, op, terminal};
}
// A DCS header keyed like a CSI but with no number; the row whose marker, intermediate and final
// are all 0 is the one FindDcs falls back to.
constexpr SequenceRow Dcs(char marker, char intermediate, char final, std::string_view bytes,
                          std::string_view name, Op op, T terminal) {
  return {F::kDcs, marker, intermediate, static_cast<std::uint8_t>(final), -1, bytes, name, op, terminal};
}
// A string passed over whole, keyed by its VtString kind in the number slot; these rows always
// take Op::kNothing and T::kDropped.
constexpr SequenceRow String(VtString kind, std::string_view bytes, std::string_view name) {
  return {F::kString, 0, 0, 0, static_cast<int>(kind), bytes, name, Op::kNothing, T::kDropped};
}

// What Tambrix does with each sequence of the shell's. Everything the terminal gets is written
// anew from the parsed sequence, never copied from the shell's bytes: C1 controls as their 7-bit
// ESC forms, numbers bounded, ':' and omitted parameters kept. Dropped rows are listed so that a
// reader sees the choice was made; a sequence with no row is dropped just the same.
constexpr SequenceRow kRows[] = {
    // C0 and C1 controls.
    Control(0x05, "ENQ", "enquiry (answerback)", Op::kNothing, T::kDropped),
    Control(0x07, "BEL", "bell", Op::kBell, T::kPassed),
    Control(0x08, "BS", "backspace", Op::kBackspace, T::kPassed),
    Control(0x09, "HT", "horizontal tab", Op::kTab, T::kPassed),
    Control(0x0A, "LF", "line feed", Op::kLineFeed, T::kPassed),
    Control(0x0B, "VT", "vertical tab, a line feed", Op::kLineFeed, T::kPassed),
    Control(0x0C, "FF", "form feed, a line feed", Op::kLineFeed, T::kPassed),
    Control(0x0D, "CR", "carriage return", Op::kCarriageReturn, T::kPassed),
    Control(0x0E, "SO", "LS1: G1 into GL", Op::kShiftOut, T::kPassed),
    Control(0x0F, "SI", "LS0: G0 into GL", Op::kShiftIn, T::kPassed),
    Control(0x18, "CAN", "cancels the sequence under way", Op::kNothing, T::kDropped),
    Control(0x1A, "SUB", "cancels the sequence under way", Op::kNothing, T::kDropped),
    Control(0x84, "IND (8-bit)", "index", Op::kIndex, T::kPassed),
    Control(0x85, "NEL (8-bit)", "next line", Op::kNextLine, T::kPassed),
    Control(0x88, "HTS (8-bit)", "tab set", Op::kTabSet, T::kPassed),
    Control(0x8D, "RI (8-bit)", "reverse index", Op::kReverseIndex, T::kPassed),
    Control(0x8E, "SS2 (8-bit)", "single shift of G2", Op::kSingleShift2, T::kPassed),
    Control(0x8F, "SS3 (8-bit)", "single shift of G3", Op::kSingleShift3, T::kPassed),

    // Escape sequences.
    Esc(0, '7', "ESC 7", "DECSC save cursor", Op::kSaveCursor, T::kPassed),
    Esc(0, '8', "ESC 8", "DECRC restore cursor", Op::kRestoreCursor, T::kPassed),
    Esc(0, '=', "ESC =", "DECKPAM keypad application mode", Op::kKeypadApplication, T::kPassed),
    Esc(0, '>', "ESC >", "DECKPNM keypad numeric mode", Op::kKeypadNumeric, T::kPassed),
    Esc(0, 'D', "ESC D", "IND index", Op::kIndex, T::kPassed),
    Esc(0, 'E', "ESC E", "NEL next line", Op::kNextLine, T::kPassed),
    Esc(0, 'H', "ESC H", "HTS tab set", Op::kTabSet, T::kPassed),
    Esc(0, 'M', "ESC M", "RI reverse index", Op::kReverseIndex, T::kPassed),
    Esc(0, 'N', "ESC N", "SS2 single shift of G2", Op::kSingleShift2, T::kPassed),
    Esc(0, 'O', "ESC O", "SS3 single shift of G3", Op::kSingleShift3, T::kPassed),
    Esc(0, 'Z', "ESC Z", "DECID identify, answered as DA1", Op::kDeviceAttributes, T::kAnswered),
    Esc(0, 'c', "ESC c", "RIS full reset", Op::kFullReset, T::kPassedThenOurs),
    Esc(0, 'g', "ESC g", "visual bell (screen, tmux)", Op::kNothing, T::kPassed),
    Esc(0, 'n', "ESC n", "LS2: G2 into GL", Op::kLockingShift2, T::kPassed),
    Esc(0, 'o', "ESC o", "LS3: G3 into GL", Op::kLockingShift3, T::kPassed),
    Esc(0, '~', "ESC ~", "LS1R: G1 into GR, which UTF-8 has no use for", Op::kNothing, T::kDropped),
    Esc(0, '}', "ESC }", "LS2R: G2 into GR", Op::kNothing, T::kDropped),
    Esc(0, '|', "ESC |", "LS3R: G3 into GR", Op::kNothing, T::kDropped),
    Esc(0, 'l', "ESC l", "memory lock (HP)", Op::kNothing, T::kDropped),
    Esc(0, 'm', "ESC m", "memory unlock (HP)", Op::kNothing, T::kDropped),
    Esc('#', '8', "ESC # 8", "DECALN screen alignment pattern", Op::kAlignmentPattern, T::kPassed),
    Esc('#', '3', "ESC # 3", "DECDHL top half: lines stay single size", Op::kNothing, T::kDropped),
    Esc('#', '4', "ESC # 4", "DECDHL bottom half", Op::kNothing, T::kDropped),
    Esc('#', '5', "ESC # 5", "DECSWL single width line", Op::kNothing, T::kDropped),
    Esc('#', '6', "ESC # 6", "DECDWL double width line", Op::kNothing, T::kDropped),
    Esc('%', '@', "ESC % @", "select the default coding: stays UTF-8", Op::kNothing, T::kDropped),
    Esc('%', 'G', "ESC % G", "select UTF-8", Op::kNothing, T::kDropped),
    Esc(' ', 'F', "ESC SP F", "S7C1T 7-bit answers", Op::kNothing, T::kDropped),
    Esc(' ', 'G', "ESC SP G", "S8C1T 8-bit answers: the key decoder reads 7-bit", Op::kNothing, T::kDropped),
    Esc('(', 'B', "ESC ( B", "G0 ASCII", Op::kDesignateCharset, T::kPassed),
    Esc('(', '0', "ESC ( 0", "G0 DEC special graphics", Op::kDesignateCharset, T::kPassed),
    Esc('(', 'A', "ESC ( A", "G0 United Kingdom", Op::kDesignateCharset, T::kPassed),
    Esc(')', 'B', "ESC ) B", "G1 ASCII", Op::kDesignateCharset, T::kPassed),
    Esc(')', '0', "ESC ) 0", "G1 DEC special graphics", Op::kDesignateCharset, T::kPassed),
    Esc(')', 'A', "ESC ) A", "G1 United Kingdom", Op::kDesignateCharset, T::kPassed),
    Esc('*', 'B', "ESC * B", "G2 ASCII", Op::kDesignateCharset, T::kPassed),
    Esc('*', '0', "ESC * 0", "G2 DEC special graphics", Op::kDesignateCharset, T::kPassed),
    Esc('*', 'A', "ESC * A", "G2 United Kingdom", Op::kDesignateCharset, T::kPassed),
    Esc('+', 'B', "ESC + B", "G3 ASCII", Op::kDesignateCharset, T::kPassed),
    Esc('+', '0', "ESC + 0", "G3 DEC special graphics", Op::kDesignateCharset, T::kPassed),
    Esc('+', 'A', "ESC + A", "G3 United Kingdom", Op::kDesignateCharset, T::kPassed),

    // Control sequences.
    Csi(0, 0, '@', "CSI Ps @", "ICH insert characters", Op::kInsertCharacters, T::kPassed),
    Csi(0, 0, 'A', "CSI Ps A", "CUU cursor up", Op::kCursorUp, T::kPassed),
    Csi(0, 0, 'B', "CSI Ps B", "CUD cursor down", Op::kCursorDown, T::kPassed),
    Csi(0, 0, 'C', "CSI Ps C", "CUF cursor forward", Op::kCursorForward, T::kPassed),
    Csi(0, 0, 'D', "CSI Ps D", "CUB cursor backward", Op::kCursorBackward, T::kPassed),
    Csi(0, 0, 'E', "CSI Ps E", "CNL cursor next line", Op::kCursorNextLine, T::kPassed),
    Csi(0, 0, 'F', "CSI Ps F", "CPL cursor preceding line", Op::kCursorPrecedingLine, T::kPassed),
    Csi(0, 0, 'G', "CSI Ps G", "CHA cursor character absolute", Op::kCursorColumn, T::kPassed),
    Csi(0, 0, 'H', "CSI Ps ; Ps H", "CUP cursor position", Op::kCursorPosition, T::kPassed),
    Csi(0, 0, 'I', "CSI Ps I", "CHT cursor forward tabulation", Op::kTabForward, T::kPassed),
    Csi(0, 0, 'J', "CSI Ps J", "ED erase in display (3: the history too)", Op::kEraseDisplay, T::kPassed),
    Csi(0, 0, 'K', "CSI Ps K", "EL erase in line", Op::kEraseLine, T::kPassed),
    Csi(0, 0, 'L', "CSI Ps L", "IL insert lines", Op::kInsertLines, T::kPassed),
    Csi(0, 0, 'M', "CSI Ps M", "DL delete lines", Op::kDeleteLines, T::kPassed),
    Csi(0, 0, 'P', "CSI Ps P", "DCH delete characters", Op::kDeleteCharacters, T::kPassed),
    Csi(0, 0, 'S', "CSI Ps S", "SU scroll up", Op::kScrollUp, T::kPassed),
    Csi(0, 0, 'T', "CSI Ps T", "SD scroll down (not xterm's mouse highlight form)", Op::kScrollDown,
        T::kPassed),
    Csi(0, 0, 'X', "CSI Ps X", "ECH erase characters", Op::kEraseCharacters, T::kPassed),
    Csi(0, 0, 'Z', "CSI Ps Z", "CBT cursor backward tabulation", Op::kTabBackward, T::kPassed),
    Csi(0, 0, '`', "CSI Ps `", "HPA character position absolute", Op::kCursorColumn, T::kPassed),
    Csi(0, 0, 'a', "CSI Ps a", "HPR character position relative", Op::kColumnForward, T::kPassed),
    Csi(0, 0, 'b', "CSI Ps b", "REP repeat the last character", Op::kRepeat, T::kPassed),
    Csi(0, 0, 'c', "CSI Ps c", "DA1 primary device attributes", Op::kDeviceAttributes, T::kAnswered),
    Csi(0, 0, 'd', "CSI Ps d", "VPA line position absolute", Op::kRowAbsolute, T::kPassed),
    Csi(0, 0, 'e', "CSI Ps e", "VPR line position relative", Op::kRowForward, T::kPassed),
    Csi(0, 0, 'f', "CSI Ps ; Ps f", "HVP character and line position", Op::kCursorPosition, T::kPassed),
    Csi(0, 0, 'g', "CSI Ps g", "TBC tab clear", Op::kTabClear, T::kPassed),
    Csi(0, 0, 'h', "CSI Pm h", "SM set mode: each mode by its row", Op::kSetModes, T::kPassed),
    Csi(0, 0, 'i', "CSI Ps i", "MC media copy: no printer is driven", Op::kNothing, T::kDropped),
    Csi(0, 0, 'l', "CSI Pm l", "RM reset mode: each mode by its row", Op::kResetModes, T::kPassed),
    Csi(0, 0, 'm', "CSI Pm m", "SGR select graphic rendition", Op::kGraphicRendition, T::kPassed),
    Csi(0, 0, 'n', "CSI Ps n", "DSR device status report (5, 6)", Op::kStatusReport, T::kAnswered),
    Csi(0, 0, 'q', "CSI Ps q", "DECLL load LEDs", Op::kNothing, T::kDropped),
    Csi(0, 0, 'r', "CSI Ps ; Ps r", "DECSTBM top and bottom margins", Op::kTopBottomMargins, T::kPassed),
    Csi(0, 0, 's', "CSI Ps ; Ps s", "DECSLRM left and right margins (with DECLRMM), else SCOSC",
        Op::kLeftRightMarginsOrSaveCursor, T::kPassed),
    Csi(0, 0, 't', "CSI Ps ; Ps ; Ps t", "window operations", Op::kNothing, T::kDropped),
    Csi(0, 0, 'u', "CSI u", "SCORC restore cursor", Op::kRestoreCursorSco, T::kPassed),
    Csi(0, 0, 'x', "CSI Ps x", "DECREQTPARM terminal parameters", Op::kNothing, T::kDropped),
    Csi('?', 0, 'J', "CSI ? Ps J", "DECSED selective erase in display", Op::kEraseDisplay, T::kPassed),
    Csi('?', 0, 'K', "CSI ? Ps K", "DECSEL selective erase in line", Op::kEraseLine, T::kPassed),
    Csi('?', 0, 'c', "CSI ? Ps c", "the Linux console's cursor appearance", Op::kNothing, T::kPassed),
    Csi('?', 0, 'h', "CSI ? Pm h", "DECSET: each mode by its row", Op::kSetDecModes, T::kPassed),
    Csi('?', 0, 'i', "CSI ? Ps i", "MC media copy (DEC)", Op::kNothing, T::kDropped),
    Csi('?', 0, 'l', "CSI ? Pm l", "DECRST: each mode by its row", Op::kResetDecModes, T::kPassed),
    Csi('?', 0, 'm', "CSI ? Pm m", "XTQMODKEYS key modifier query", Op::kNothing, T::kDropped),
    Csi('?', 0, 'n', "CSI ? Ps n", "DSR, DEC form (6: DECXCPR)", Op::kExtendedCursorReport, T::kAnswered),
    Csi('?', 0, 'r', "CSI ? Pm r", "XTRESTORE DEC modes", Op::kNothing, T::kDropped),
    Csi('?', 0, 's', "CSI ? Pm s", "XTSAVE DEC modes", Op::kNothing, T::kDropped),
    Csi('?', 0, 'S', "CSI ? Pi ; Pa ; Pv S", "XTSMGRAPHICS graphics attributes", Op::kNothing, T::kDropped),
    Csi('?', 0, 'u', "CSI ? u", "kitty keyboard protocol query", Op::kNothing, T::kDropped),
    Csi('?', '$', 'p', "CSI ? Ps $ p", "DECRQM request DEC mode", Op::kRequestDecMode, T::kAnswered),
    Csi('>', 0, 'c', "CSI > Ps c", "DA2 secondary device attributes", Op::kSecondaryDeviceAttributes,
        T::kAnswered),
    Csi('>', 0, 'm', "CSI > Pp ; Pv m", "XTMODKEYS (modifyOtherKeys: 4)", Op::kNothing, T::kDropped),
    Csi('>', 0, 'n', "CSI > Pp n", "XTMODKEYS reset", Op::kNothing, T::kDropped),
    Csi('>', 0, 'p', "CSI > Ps p", "XTSMPOINTER pointer mode", Op::kNothing, T::kDropped),
    Csi('>', 0, 'q', "CSI > Ps q", "XTVERSION terminal name and version", Op::kReportVersion, T::kAnswered),
    Csi('>', 0, 's', "CSI > Ps s", "XTSHIFTESCAPE", Op::kNothing, T::kDropped),
    Csi('>', 0, 't', "CSI > Pm t", "XTSMTITLE title modes", Op::kNothing, T::kDropped),
    Csi('>', 0, 'T', "CSI > Pm T", "XTRMTITLE title modes", Op::kNothing, T::kDropped),
    Csi('>', 0, 'u', "CSI > flags u", "kitty keyboard protocol push", Op::kNothing, T::kDropped),
    Csi('<', 0, 'u', "CSI < n u", "kitty keyboard protocol pop", Op::kNothing, T::kDropped),
    Csi('=', 0, 'c', "CSI = Ps c", "DA3 tertiary device attributes", Op::kNothing, T::kDropped),
    Csi('=', 0, 'u', "CSI = flags ; mode u", "kitty keyboard protocol set", Op::kNothing, T::kDropped),
    Csi(0, ' ', 'q', "CSI Ps SP q", "DECSCUSR cursor style", Op::kCursorStyle, T::kPassed),
    Csi(0, ' ', 't', "CSI Ps SP t", "DECSWBV warning bell volume", Op::kNothing, T::kDropped),
    Csi(0, ' ', 'u', "CSI Ps SP u", "DECSMBV margin bell volume", Op::kNothing, T::kDropped),
    Csi(0, '!', 'p', "CSI ! p", "DECSTR soft reset", Op::kSoftReset, T::kPassedThenOurs),
    Csi(0, '"', 'p', "CSI Pl ; Pc \" p", "DECSCL conformance level", Op::kNothing, T::kDropped),
    Csi(0, '"', 'q', "CSI Ps \" q", "DECSCA character protection", Op::kNothing, T::kDropped),
    Csi(0, '$', 'p', "CSI Ps $ p", "DECRQM request ANSI mode", Op::kRequestMode, T::kAnswered),
    Csi(0, '$', 'r', "CSI Pt ; Pl ; Pb ; Pr ; Pm $ r", "DECCARA", Op::kNothing, T::kDropped),
    Csi(0, '$', 't', "CSI Pt ; Pl ; Pb ; Pr ; Pm $ t", "DECRARA", Op::kNothing, T::kDropped),
    Csi(0, '$', 'v', "CSI ... $ v", "DECCRA copy rectangle", Op::kNothing, T::kDropped),
    Csi(0, '$', 'x', "CSI Pc ; Pt ; Pl ; Pb ; Pr $ x", "DECFRA fill rectangle", Op::kNothing, T::kDropped),
    Csi(0, '$', 'z', "CSI Pt ; Pl ; Pb ; Pr $ z", "DECERA erase rectangle", Op::kNothing, T::kDropped),
    Csi(0, '*', 'x', "CSI Ps * x", "DECSACE attribute change extent", Op::kNothing, T::kDropped),
    Csi(0, '#', '{', "CSI Pm # {", "XTPUSHSGR", Op::kNothing, T::kDropped),
    Csi(0, '#', '}', "CSI # }", "XTPOPSGR", Op::kNothing, T::kDropped),

    // ANSI modes (SM, RM, DECRQM).
    Mode(2, "CSI 2 h/l", "KAM keyboard lock", Op::kNothing, T::kDropped),
    Mode(4, "CSI 4 h/l", "IRM insert mode", Op::kModeInsert, T::kPassed),
    Mode(12, "CSI 12 h/l", "SRM send/receive: the terminal never echoes locally", Op::kNothing, T::kDropped),
    Mode(20, "CSI 20 h/l", "LNM new line mode", Op::kModeNewline, T::kPassed),
    Mode(34, "CSI 34 h/l", "cursor visibility (screen)", Op::kNothing, T::kDropped),

    // DEC private modes (DECSET, DECRST, DECRQM).
    DecMode(1, "CSI ? 1 h/l", "DECCKM cursor keys", Op::kModeCursorKeys, T::kPassed),
    DecMode(2, "CSI ? 2 h/l", "DECANM (VT52 mode)", Op::kNothing, T::kDropped),
    DecMode(3, "CSI ? 3 h/l", "DECCOLM 132 columns: the size is the terminal's", Op::kNothing, T::kDropped),
    DecMode(4, "CSI ? 4 h/l", "DECSCLM smooth scroll", Op::kNothing, T::kDropped),
    DecMode(5, "CSI ? 5 h/l", "DECSCNM reverse video", Op::kModeReverseVideo, T::kPassed),
    DecMode(6, "CSI ? 6 h/l", "DECOM origin mode", Op::kModeOrigin, T::kPassed),
    DecMode(7, "CSI ? 7 h/l", "DECAWM autowrap", Op::kModeAutowrap, T::kPassed),
    DecMode(8, "CSI ? 8 h/l", "DECARM key repeat: the user's", Op::kNothing, T::kDropped),
    DecMode(9, "CSI ? 9 h/l", "X10 mouse reporting", Op::kModeMouseX10, T::kPassedWithSgrMouse),
    DecMode(12, "CSI ? 12 h/l", "cursor blinking", Op::kModeCursorBlink, T::kPassed),
    DecMode(25, "CSI ? 25 h/l", "DECTCEM cursor visible", Op::kModeCursorVisible, T::kPassed),
    DecMode(40, "CSI ? 40 h/l", "allow 80/132 columns", Op::kNothing, T::kDropped),
    DecMode(45, "CSI ? 45 h/l", "reverse wraparound", Op::kNothing, T::kDropped),
    DecMode(47, "CSI ? 47 h/l", "alternate screen", Op::kModeAlternateScreen, T::kPassedThenOurKeyboard),
    DecMode(66, "CSI ? 66 h/l", "DECNKM keypad application mode", Op::kModeKeypad, T::kPassed),
    DecMode(67, "CSI ? 67 h/l", "DECBKM backarrow key: the user's", Op::kNothing, T::kDropped),
    DecMode(69, "CSI ? 69 h/l", "DECLRMM left and right margins", Op::kModeLeftRightMargins, T::kPassed),
    DecMode(1000, "CSI ? 1000 h/l", "mouse clicks", Op::kModeMouseClick, T::kPassedWithSgrMouse),
    DecMode(1001, "CSI ? 1001 h/l", "mouse highlight tracking", Op::kNothing, T::kDropped),
    DecMode(1002, "CSI ? 1002 h/l", "mouse drags", Op::kModeMouseDrag, T::kPassedWithSgrMouse),
    DecMode(1003, "CSI ? 1003 h/l", "all mouse motion", Op::kModeMouseAnyMotion, T::kPassedWithSgrMouse),
    DecMode(1004, "CSI ? 1004 h/l", "focus reports: always on for Tambrix", Op::kModeFocusReports,
            T::kRecorded),
    DecMode(1005, "CSI ? 1005 h/l", "UTF-8 mouse encoding: the terminal stays in SGR", Op::kModeMouseUtf8,
            T::kRecorded),
    DecMode(1006, "CSI ? 1006 h/l", "SGR mouse encoding", Op::kModeMouseSgr, T::kRecorded),
    DecMode(1007, "CSI ? 1007 h/l", "alternate scroll: the wheel as arrow keys", Op::kModeAlternateScroll,
            T::kPassed),
    DecMode(1015, "CSI ? 1015 h/l", "urxvt mouse encoding", Op::kModeMouseUrxvt, T::kRecorded),
    DecMode(1016, "CSI ? 1016 h/l", "SGR pixel mouse encoding", Op::kModeMouseSgrPixels, T::kRecorded),
    DecMode(1034, "CSI ? 1034 h/l", "eight-bit meta keys: the key decoder reads ESC", Op::kNothing,
            T::kDropped),
    DecMode(1035, "CSI ? 1035 h/l", "Num Lock modifiers", Op::kNothing, T::kDropped),
    DecMode(1036, "CSI ? 1036 h/l", "meta sends ESC", Op::kNothing, T::kDropped),
    DecMode(1039, "CSI ? 1039 h/l", "Alt sends ESC", Op::kNothing, T::kDropped),
    DecMode(1047, "CSI ? 1047 h/l", "alternate screen, cleared on leaving", Op::kModeAlternateScreenClear,
            T::kPassedThenOurKeyboard),
    DecMode(1048, "CSI ? 1048 h/l", "save and restore the cursor", Op::kModeSaveCursor, T::kPassed),
    DecMode(1049, "CSI ? 1049 h/l", "alternate screen with the cursor saved, cleared on entering",
            Op::kModeAlternateScreenSave, T::kPassedThenOurKeyboard),
    DecMode(2004, "CSI ? 2004 h/l", "bracketed paste: always on for Tambrix", Op::kModeBracketedPaste,
            T::kRecorded),
    DecMode(2026, "CSI ? 2026 h/l", "synchronized output", Op::kNothing, T::kPassed),
    DecMode(2031, "CSI ? 2031 h/l", "colour scheme reports, which would reach the key decoder", Op::kNothing,
            T::kDropped),
    DecMode(2048, "CSI ? 2048 h/l", "in-band resize reports, which would reach the key decoder", Op::kNothing,
            T::kDropped),

    // Operating system commands.
    Osc(0, 0, "OSC 0 ; Pt ST", "title and icon name", Op::kTitleAndIconName, T::kSanitized),
    Osc(1, 0, "OSC 1 ; Pt ST", "icon name", Op::kIconName, T::kSanitized),
    Osc(2, 0, "OSC 2 ; Pt ST", "title", Op::kTitle, T::kSanitized),
    Osc(4, 0, "OSC 4 ; c ; spec ST", "palette colour", Op::kNothing, T::kDropped),
    Osc(5, 0, "OSC 5 ; c ; spec ST", "special colour", Op::kNothing, T::kDropped),
    Osc(7, 0, "OSC 7 ; file://host/path ST", "working directory", Op::kNothing, T::kSanitized),
    Osc(8, 0, "OSC 8 ; params ; URI ST", "hyperlink", Op::kNothing, T::kSanitized),
    Osc(10, 0, "OSC 10 ; ? ST", "foreground colour query (setting it: dropped)", Op::kColourQuery,
        T::kAnsweredWithColours),
    Osc(11, 0, "OSC 11 ; ? ST", "background colour query (setting it: dropped)", Op::kColourQuery,
        T::kAnsweredWithColours),
    Osc(12, 0, "OSC 12 ; spec ST", "cursor colour", Op::kNothing, T::kDropped),
    Osc(52, 0, "OSC 52 ; c ; data ST", "clipboard", Op::kNothing, T::kDropped),
    Osc(104, 0, "OSC 104 ; c ST", "palette colour reset", Op::kNothing, T::kDropped),
    Osc(105, 0, "OSC 105 ; c ST", "special colour reset", Op::kNothing, T::kDropped),
    Osc(110, 0, "OSC 110 ST", "foreground colour reset", Op::kNothing, T::kDropped),
    Osc(111, 0, "OSC 111 ST", "background colour reset", Op::kNothing, T::kDropped),
    Osc(112, 0, "OSC 112 ST", "cursor colour reset", Op::kNothing, T::kDropped),
    Osc(133, 0, "OSC 133 ; mark ST", "prompt and command marks", Op::kNothing, T::kSanitized),
    Osc(555, 0, "OSC 555 ST", "visual bell (foot)", Op::kNothing, T::kPassed),
    Osc(-1, 0, "OSC ST", "an OSC without a number (kitty's reset sends an empty one)", Op::kNothing,
        T::kDropped),
    Osc(-1, 'P', "ESC ] P nrrggbb", "the Linux console's palette colour", Op::kNothing, T::kDropped),
    Osc(-1, 'R', "ESC ] R", "the Linux console's palette reset", Op::kNothing, T::kDropped),

    // Device control strings.
    Dcs(0, '$', 'q', "DCS $ q Pt ST", "DECRQSS request setting (SGR, DECSTBM, DECSLRM, DECSCUSR)",
        Op::kRequestStatusString, T::kAnswered),
    Dcs(0, '+', 'q', "DCS + q Pt ST", "XTGETTCAP terminfo query", Op::kNothing, T::kDropped),
    Dcs('=', 0, 's', "DCS = Ps s ST", "synchronized update, old form", Op::kNothing, T::kDropped),
    Dcs(0, 0, 0, "DCS ... ST", "every other DCS string: sixel, DECUDK, passthrough", Op::kNothing,
        T::kDropped),

    // Strings passed over.
    String(VtString::kSos, "SOS ... ST", "start of string"),
    String(VtString::kPm, "PM ... ST", "privacy message"),
    String(VtString::kApc, "APC ... ST", "application program command (kitty graphics)"),
    String(VtString::kScreenName, "ESC k ... ST", "window name (screen, tmux)"),
    String(VtString::kOsc, "OSC ... ST", "an OSC longer than 4096 bytes"),
    String(VtString::kDcs, "DCS ... ST", "a DCS longer than 256 bytes"),
};

// Row positions go into the index as uint16_t, so the table has to stay below kNone rows.
constexpr std::size_t kRowCount = std::size(kRows);
// Marks an index slot that holds no row; At turns it into nullptr.
constexpr std::uint16_t kNone = std::numeric_limits<std::uint16_t>::max();

// An intermediate byte (0x20-0x2F) as 1-16, none as 0.
constexpr int IntermediateIndex(char intermediate) { return intermediate == 0 ? 0 : intermediate - 0x20 + 1; }
// 0 for no marker; the CSI private markers <, =, > and ? take 1 to 4, and any other byte gives 0
// as well.
constexpr int MarkerIndex(char marker) {
  switch (marker) {
    case '<': return 1;
    case '=': return 2;
    case '>': return 3;
    case '?': return 4;
    default: return 0;
  }
}
// Sixteen intermediate bytes, 0x20 to 0x2F, plus one slot for none.
constexpr int kIntermediates = 17;
// Finals from 0x30 to 0x7E are 0x4F values, so each intermediate takes a block of 0x4F slots. ESC
// # 8: '#' (0x23) has index 4 and '8' is 8 past 0x30, giving 4 * 79 + 8 = 324.
constexpr int EscapeKey(char intermediate, std::uint8_t final) {
  return IntermediateIndex(intermediate) * 0x4F + (final - 0x30);
}
// Marker and intermediate pick a block of 0x3F slots, one per final from 0x40 to 0x7E. CSI ? $ p:
// marker 4, '$' (0x24) index 5, block 4 * 17 + 5 = 73, and 'p' (0x70) is 48 past 0x40, giving 73 *
// 63 + 48 = 4647.
constexpr int CsiKey(char marker, char intermediate, std::uint8_t final) {
  return (MarkerIndex(marker) * kIntermediates + IntermediateIndex(intermediate)) * 0x3F + (final - 0x40);
}

// A sorted key for the rows found by number (modes, OSC, DCS and strings).
struct Keyed {
  // Built by NumberKey; equal keys mean the same form, marker, intermediate, final and number.
  std::int64_t key;
  // The row's position in kRows.
  std::uint16_t row;
  // Only the key orders entries, which is all std::sort and std::lower_bound need here.
  constexpr bool operator<(const Keyed& other) const { return key < other.key; }
};
// Packs form, marker, intermediate and final a byte each, then leaves five decimal digits for the
// number plus one, so -1 (no number) adds 0 and mode 1049 adds 1050. Numbers from -1 to 99998 keep
// keys for different fields apart.
constexpr std::int64_t NumberKey(SequenceForm form, char marker, char intermediate, std::uint8_t final,
                                 int number) {
  return (((static_cast<std::int64_t>(form) * 256 + static_cast<std::uint8_t>(marker)) * 256 +
           static_cast<std::uint8_t>(intermediate)) *
              256 +
          final) *
             100000 +
         (number + 1);
}

// The lookup built from kRows: for the three forms keyed by bytes, one slot per possible key
// holding a row position or kNone; for the rest, sorted keys.
struct Index {
  // One slot per code from 0x00 to 0x9F, covering C0 and C1.
  std::array<std::uint16_t, 0xA0> controls{};
  // Indexed by EscapeKey.
  std::array<std::uint16_t, kIntermediates * 0x4F> escapes{};
  // Indexed by CsiKey: five marker values times 17 intermediates times 63 finals; the largest key,
  // (4 * 17 + 16) * 63 + 62 = 5354, is the last slot.
  std::array<std::uint16_t, 5 * kIntermediates * 0x3F> csis{};
  // Sized as if every row were numbered; only the first numbered_count entries are filled and
  // sorted.
  std::array<Keyed, kRowCount> numbered{};
  std::size_t numbered_count = 0;
};

// Each row goes into its form's array; where two rows share a byte key, the later one takes the
// slot.
constexpr Index BuildIndex() {
  Index index;
  // Without these fills an empty slot would read 0 and point at row 0, ENQ.
  std::fill(index.controls.begin(), index.controls.end(), kNone);
  std::fill(index.escapes.begin(), index.escapes.end(), kNone);
  std::fill(index.csis.begin(), index.csis.end(), kNone);
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const SequenceRow& row = kRows[i];
    // Row positions must stay below kNone both to fit here and not to be taken for an empty slot.
    const auto at = static_cast<std::uint16_t>(i);
    switch (row.form) {
      // A control's code is its own slot.
      case F::kControl: index.controls[row.final] = at; break;
      case F::kEscape: index.escapes[EscapeKey(row.intermediate, row.final)] = at; break;
      case F::kCsi: index.csis[CsiKey(row.marker, row.intermediate, row.final)] = at; break;
      // Modes, OSCs, DCS headers and strings, whose numbers run too wide for a direct array.
      default:
        index.numbered[index.numbered_count++] = {
            NumberKey(row.form, row.marker, row.intermediate, row.final, row.number), at};
        break;
    }
  }
  // Only the used part is sorted; FindNumbered's binary search relies on this order.
  std::sort(index.numbered.begin(), index.numbered.begin() + index.numbered_count);
  return index;
}

// Being constexpr, the index is built while compiling, so no lookup pays for building it at run
// time.
constexpr Index kIndex = BuildIndex();

// Turns an index slot into a pointer into kRows, or nullptr for kNone.
const SequenceRow* At(std::uint16_t row) { return row == kNone ? nullptr : &kRows[row]; }

// Looks for the exact key of these fields; any difference in form, marker, intermediate, final or
// number finds nothing.
const SequenceRow* FindNumbered(SequenceForm form, char marker, char intermediate, std::uint8_t final,
                                int number) {
  // The comparison ignores the row field, so 0 serves.
  const Keyed wanted{NumberKey(form, marker, intermediate, final, number), 0};
  const auto end = kIndex.numbered.begin() + kIndex.numbered_count;
  const auto found = std::lower_bound(kIndex.numbered.begin(), end, wanted);
  // lower_bound gives the first key not below the one wanted; only an equal key is a match.
  return found != end && found->key == wanted.key ? &kRows[found->row] : nullptr;
}

// The intermediate range 0x20 to 0x2F, as FindCsi checks it.
bool Intermediate(char byte) { return byte >= 0x20 && byte <= 0x2F; }

}  // namespace

// Every row in table order, dropped rows included.
std::span<const SequenceRow> SequenceTable() { return kRows; }

// Codes past the 0xA0 slots and codes without a row both give nullptr: 0x07 finds the bell row,
// 0x00 finds none.
const SequenceRow* FindControl(std::uint8_t code) {
  return code < kIndex.controls.size() ? At(kIndex.controls[code]) : nullptr;
}

const SequenceRow* FindEscape(const VtSequence& sequence) {
  const auto final = static_cast<std::uint8_t>(sequence.final);
  // More than one intermediate has no row, and a final outside 0x30 to 0x7E would put EscapeKey
  // outside the array.
  if (sequence.intermediate_count > 1 || final < 0x30 || final > 0x7E) return nullptr;
  return At(kIndex.escapes[EscapeKey(sequence.Intermediate(), final)]);
}

const SequenceRow* FindCsi(const VtSequence& sequence) {
  const auto final = static_cast<std::uint8_t>(sequence.final);
  // The same checks for CSI finals, which run from 0x40 to 0x7E.
  if (sequence.intermediate_count > 1 || final < 0x40 || final > 0x7E) return nullptr;
  // A lone intermediate outside 0x20 to 0x2F would give an IntermediateIndex beyond 16 and a key
  // past the array.
  if (sequence.intermediate_count == 1 && !Intermediate(sequence.intermediates[0])) return nullptr;
  return At(kIndex.csis[CsiKey(sequence.marker, sequence.Intermediate(), final)]);
}

// DEC modes are looked up under the '?' marker their rows carry, so FindMode(true, 1049) finds the
// alternate screen row and FindMode(false, 1049) finds nothing.
const SequenceRow* FindMode(bool dec, int number) {
  return FindNumbered(dec ? F::kDecMode : F::kMode, dec ? '?' : 0, 0, 0, number);
}

// The letter takes the final slot, as in Osc: number 2 with letter 0 finds the title row, number
// -1 with 'R' the console's palette reset.
const SequenceRow* FindOsc(const VtOsc& osc) {
  return FindNumbered(F::kOsc, 0, 0, static_cast<std::uint8_t>(osc.letter), osc.number);
}

const SequenceRow* FindDcs(const VtSequence& header) {
  // Only a header with at most one intermediate can have a row of its own; any other header, or
  // one without a row such as one ending in q with no intermediate, gets the catch-all row.
  if (header.intermediate_count <= 1) {
    const SequenceRow* row = FindNumbered(F::kDcs, header.marker, header.Intermediate(),
                                          static_cast<std::uint8_t>(header.final), -1);
    if (row != nullptr) return row;
  }
  // The row built as Dcs(0, 0, 0, ...), so FindDcs returns nullptr only if that row is taken out.
  return FindNumbered(F::kDcs, 0, 0, 0, -1);
}

// The VtString kind is the number, matching how String builds its rows.
const SequenceRow* FindString(VtString kind) {
  return FindNumbered(F::kString, 0, 0, 0, static_cast<int>(kind));
}

}  // namespace tambrix
