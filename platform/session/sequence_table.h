#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/session/vt_parser.h"

namespace tambrix {

// How a row's sequence is written.
enum class SequenceForm : std::uint8_t {
  kControl,  // a C0 or C1 control: `final` is its code
  kEscape,   // ESC, an intermediate, a final byte
  kCsi,      // CSI, a private marker, parameters, an intermediate, a final byte
  kMode,     // one parameter of SM/RM (CSI Pm h, l), DECRQM (CSI Ps $ p): `number`
  kDecMode,  // one parameter of DECSET/DECRST (CSI ? Pm h, l), DECRQM (CSI ? Ps $ p): `number`
  kOsc,      // OSC `number` ; text, or the Linux console's ESC ] `final`
  kDcs,      // DCS marker, intermediate, final, text ST; a final of 0 stands for every other DCS
  kString,   // SOS, PM, APC (as `final`: X, ^, _), ESC k, strings past their bounds
};

// What a sequence does to the shadow screen. A mode row's operation is the mode it sets or
// resets.
enum class ScreenOp : std::uint8_t {
  kNothing,
  // Controls.
  kBell,
  kBackspace,
  kTab,
  kLineFeed,
  kCarriageReturn,
  kShiftOut,
  kShiftIn,
  kIndex,
  kNextLine,
  kTabSet,
  kReverseIndex,
  kSingleShift2,
  kSingleShift3,
  // Escape sequences.
  kSaveCursor,
  kRestoreCursor,
  kKeypadApplication,
  kKeypadNumeric,
  kFullReset,
  kAlignmentPattern,
  kDesignateCharset,  // G0-G3 by the intermediate, the set by the final byte
  kLockingShift2,
  kLockingShift3,
  // Control sequences.
  kInsertCharacters,
  kCursorUp,
  kCursorDown,
  kCursorForward,
  kCursorBackward,
  kCursorNextLine,
  kCursorPrecedingLine,
  kCursorColumn,
  kCursorPosition,
  kTabForward,
  kEraseDisplay,
  kEraseLine,
  kInsertLines,
  kDeleteLines,
  kDeleteCharacters,
  kScrollUp,
  kScrollDown,
  kEraseCharacters,
  kTabBackward,
  kColumnForward,
  kRepeat,
  kRowAbsolute,
  kRowForward,
  kTabClear,
  kSetModes,
  kResetModes,
  kSetDecModes,
  kResetDecModes,
  kGraphicRendition,
  kTopBottomMargins,
  kLeftRightMarginsOrSaveCursor,  // DECSLRM while DECLRMM is set, else SCOSC
  kRestoreCursorSco,
  kCursorStyle,
  kSoftReset,
  // Questions.
  kDeviceAttributes,
  kSecondaryDeviceAttributes,
  kStatusReport,
  kExtendedCursorReport,
  kRequestMode,
  kRequestDecMode,
  kRequestStatusString,
  kReportVersion,
  kColourQuery,  // OSC 10 (foreground) and 11 (background) with "?"
  // Modes.
  kModeInsert,
  kModeNewline,
  kModeCursorKeys,
  kModeReverseVideo,
  kModeOrigin,
  kModeAutowrap,
  kModeCursorBlink,
  kModeCursorVisible,
  kModeAlternateScreen,       // 47: switches
  kModeAlternateScreenClear,  // 1047: switches, clearing it on the way out
  kModeSaveCursor,            // 1048
  kModeAlternateScreenSave,   // 1049: saves the cursor, switches and clears
  kModeKeypad,
  kModeLeftRightMargins,
  kModeMouseX10,
  kModeMouseClick,
  kModeMouseDrag,
  kModeMouseAnyMotion,
  kModeFocusReports,
  kModeMouseUtf8,
  kModeMouseSgr,
  kModeMouseUrxvt,
  kModeMouseSgrPixels,
  kModeAlternateScroll,
  kModeBracketedPaste,
  // Operating system commands.
  kTitleAndIconName,
  kIconName,
  kTitle,
};

// What the real terminal gets for a sequence.
enum class ToTerminal : std::uint8_t {
  kPassed,                 // the sequence again, written by Tambrix from what was parsed (7-bit, bounded)
  kSanitized,              // the string's text cut to printable characters and a bound
  kAnswered,               // nothing: the shadow screen answers the shell itself
  kAnsweredWithColours,    // nothing: answered with the terminal's own colours, where known
  kDropped,                // nothing, and the shadow screen takes no notice either
  kRecorded,               // nothing: the shell's setting is kept, Tambrix's own mode stays
  kPassedThenOurs,         // passed, then every mode of Tambrix's own set again (resets)
  kPassedThenOurKeyboard,  // passed, then Tambrix's keyboard protocol on the screen entered
  kPassedWithSgrMouse,     // passed, with the SGR mouse encoding (1006) that Tambrix reads
};

struct SequenceRow {
  SequenceForm form;
  char marker;        // CSI and DCS private marker, or 0
  char intermediate;  // or 0
  std::uint8_t final;
  int number;              // of a mode or an OSC; -1 for other forms
  std::string_view bytes;  // the form, as the standards write it
  std::string_view name;
  ScreenOp op;
  ToTerminal terminal;
};

// Every sequence Tambrix takes notice of. A sequence without a row changes nothing and reaches
// no one.
std::span<const SequenceRow> SequenceTable();

// The row of a parsed item, or null. Each is a lookup, not a search of the table.
const SequenceRow* FindControl(std::uint8_t code);
const SequenceRow* FindEscape(const VtSequence& sequence);
const SequenceRow* FindCsi(const VtSequence& sequence);
const SequenceRow* FindMode(bool dec, int number);
const SequenceRow* FindOsc(const VtOsc& osc);
const SequenceRow* FindDcs(const VtSequence& header);
const SequenceRow* FindString(VtString kind);

}  // namespace tambrix
