/*
 * Parses terminal output into calls on a VtHandler: text, controls, escape and CSI sequences, OSC
 * and DCS strings, and strings it drops. Feed first completes a UTF-8 character that the previous
 * call left split. It then alternates between three paths: Ground, which hands runs of text over
 * as whole slices; CsiParameters, which takes CSI digits and separators directly; and Step, which
 * moves one byte, or one character's class, through the compile-time table kTable. The state, the
 * sequence under way, overflow_, the string body and the partial character all persist between
 * Feed calls, so input may be split anywhere.
 */
#include "platform/session/vt_parser.h"

#include <algorithm>
#include <utility>

#include "platform/session/byte_scan.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

using State = VtParser::State;

// What Step does with a byte, as kTable picks it for the current state; each action is one case of
// Step's switch.
enum class Action : std::uint8_t {
  kIgnore,
  kExecute,
  kCancel,  // CAN, SUB: the sequence or string under way is dropped
  kEnterEscape,
  kCollect,
  kMarker,
  kDigit,
  kSeparator,
  kSubSeparator,
  kEscapeDispatch,
  kEnterCsi,
  kCsiDispatch,
  kEnterDcs,
  kHook,
  kPut,
  kEnterOsc,
  kOscPut,
  kEnterString,  // SOS, PM, APC
  kEndString,
  kStringEscape,
  kTextAfterEscape,  // a character that no escape sequence can hold: the ESC goes, the text stays
};

// One table entry. Every pair of state and code that no rule names keeps this default, kIgnore
// back to kGround; printable ASCII in kGround is one such pair, and Ground takes it before the
// table.
struct Transition {
  Action action = Action::kIgnore;
  State next = State::kGround;
};

// kLinuxPalette must stay the last State for this count to cover every row.
constexpr int kStates = static_cast<int>(State::kLinuxPalette) + 1;
// The rules give the class of all characters from U+00A0 up as 0xA0, so one entry per state serves
// them all.
constexpr int kCodes = 0xA1;  // bytes 0x00-0x9F and the class of every other character
using Table = std::array<std::array<Transition, kCodes>, kStates>;

// A run of codes from first to last, both included, that all get the same action and next state in
// one state's row.
struct Rule {
  State state;
  int first;
  int last;
  Action action;
  State next;
};

// The states that collect a string's body: an ESC in them waits for the next byte, and 9Ch (ST)
// ends them instead of being ignored.
constexpr bool IsString(State state) {
  return state == State::kDcsPassthrough || state == State::kDcsIgnore || state == State::kOscString ||
         state == State::kSosPmApcString;
}

// The transitions as vt100.net's diagram draws them, with ':' as the separator of
// sub-parameters, a string state's ESC held until the byte after it shows whether it begins ST,
// and the class of characters beyond C1 (which only text and strings may hold). kStringEscape
// and kLinuxPalette are the parser's own code.
constexpr Table BuildTable() {
  // Value-initialised, so every entry starts as kIgnore to kGround.
  Table table{};
  const auto set = [&table](State state, int first, int last, Action action, State next) {
    for (int code = first; code <= last; ++code) table[static_cast<int>(state)][code] = {action, next};
  };
  // Later rules overwrite earlier ones. BEL in kOscString, and P, X, [, ], ^, _ and k in kEscape,
  // are set after the wider ranges they fall in.
  constexpr Rule kRules[] = {
      {State::kGround, 0x00, 0x1F, Action::kExecute, State::kGround},
      {State::kGround, 0xA0, 0xA0, Action::kIgnore, State::kGround},  // text: the fast path's

      {State::kEscape, 0x00, 0x1F, Action::kExecute, State::kEscape},
      {State::kEscape, 0x20, 0x2F, Action::kCollect, State::kEscapeIntermediate},
      {State::kEscape, 0x30, 0x7E, Action::kEscapeDispatch, State::kGround},
      {State::kEscape, 'P', 'P', Action::kEnterDcs, State::kDcsEntry},
      {State::kEscape, 'X', 'X', Action::kEnterString, State::kSosPmApcString},
      {State::kEscape, '[', '[', Action::kEnterCsi, State::kCsiEntry},
      {State::kEscape, ']', ']', Action::kEnterOsc, State::kOscString},
      {State::kEscape, '^', '_', Action::kEnterString, State::kSosPmApcString},
      {State::kEscape, 'k', 'k', Action::kEnterString, State::kSosPmApcString},
      {State::kEscape, 0xA0, 0xA0, Action::kTextAfterEscape, State::kGround},

      {State::kEscapeIntermediate, 0x00, 0x1F, Action::kExecute, State::kEscapeIntermediate},
      {State::kEscapeIntermediate, 0x20, 0x2F, Action::kCollect, State::kEscapeIntermediate},
      {State::kEscapeIntermediate, 0x30, 0x7E, Action::kEscapeDispatch, State::kGround},
      {State::kEscapeIntermediate, 0xA0, 0xA0, Action::kTextAfterEscape, State::kGround},

      {State::kCsiEntry, 0x00, 0x1F, Action::kExecute, State::kCsiEntry},
      {State::kCsiEntry, 0x20, 0x2F, Action::kCollect, State::kCsiIntermediate},
      {State::kCsiEntry, 0x30, 0x39, Action::kDigit, State::kCsiParameter},
      {State::kCsiEntry, ':', ':', Action::kSubSeparator, State::kCsiParameter},
      {State::kCsiEntry, ';', ';', Action::kSeparator, State::kCsiParameter},
      {State::kCsiEntry, 0x3C, 0x3F, Action::kMarker, State::kCsiParameter},
      {State::kCsiEntry, 0x40, 0x7E, Action::kCsiDispatch, State::kGround},
      {State::kCsiEntry, 0xA0, 0xA0, Action::kIgnore, State::kCsiIgnore},

      {State::kCsiParameter, 0x00, 0x1F, Action::kExecute, State::kCsiParameter},
      {State::kCsiParameter, 0x20, 0x2F, Action::kCollect, State::kCsiIntermediate},
      {State::kCsiParameter, 0x30, 0x39, Action::kDigit, State::kCsiParameter},
      {State::kCsiParameter, ':', ':', Action::kSubSeparator, State::kCsiParameter},
      {State::kCsiParameter, ';', ';', Action::kSeparator, State::kCsiParameter},
      {State::kCsiParameter, 0x3C, 0x3F, Action::kIgnore, State::kCsiIgnore},
      {State::kCsiParameter, 0x40, 0x7E, Action::kCsiDispatch, State::kGround},
      {State::kCsiParameter, 0xA0, 0xA0, Action::kIgnore, State::kCsiIgnore},

      {State::kCsiIntermediate, 0x00, 0x1F, Action::kExecute, State::kCsiIntermediate},
      {State::kCsiIntermediate, 0x20, 0x2F, Action::kCollect, State::kCsiIntermediate},
      {State::kCsiIntermediate, 0x30, 0x3F, Action::kIgnore, State::kCsiIgnore},
      {State::kCsiIntermediate, 0x40, 0x7E, Action::kCsiDispatch, State::kGround},
      {State::kCsiIntermediate, 0xA0, 0xA0, Action::kIgnore, State::kCsiIgnore},

      {State::kCsiIgnore, 0x00, 0x1F, Action::kExecute, State::kCsiIgnore},
      {State::kCsiIgnore, 0x20, 0x3F, Action::kIgnore, State::kCsiIgnore},
      {State::kCsiIgnore, 0x40, 0x7E, Action::kIgnore, State::kGround},
      {State::kCsiIgnore, 0xA0, 0xA0, Action::kIgnore, State::kCsiIgnore},

      {State::kDcsEntry, 0x00, 0x1F, Action::kIgnore, State::kDcsEntry},
      {State::kDcsEntry, 0x20, 0x2F, Action::kCollect, State::kDcsIntermediate},
      {State::kDcsEntry, 0x30, 0x39, Action::kDigit, State::kDcsParameter},
      {State::kDcsEntry, ':', ':', Action::kSubSeparator, State::kDcsParameter},
      {State::kDcsEntry, ';', ';', Action::kSeparator, State::kDcsParameter},
      {State::kDcsEntry, 0x3C, 0x3F, Action::kMarker, State::kDcsParameter},
      {State::kDcsEntry, 0x40, 0x7E, Action::kHook, State::kDcsPassthrough},
      {State::kDcsEntry, 0xA0, 0xA0, Action::kIgnore, State::kDcsIgnore},

      {State::kDcsParameter, 0x00, 0x1F, Action::kIgnore, State::kDcsParameter},
      {State::kDcsParameter, 0x20, 0x2F, Action::kCollect, State::kDcsIntermediate},
      {State::kDcsParameter, 0x30, 0x39, Action::kDigit, State::kDcsParameter},
      {State::kDcsParameter, ':', ':', Action::kSubSeparator, State::kDcsParameter},
      {State::kDcsParameter, ';', ';', Action::kSeparator, State::kDcsParameter},
      {State::kDcsParameter, 0x3C, 0x3F, Action::kIgnore, State::kDcsIgnore},
      {State::kDcsParameter, 0x40, 0x7E, Action::kHook, State::kDcsPassthrough},
      {State::kDcsParameter, 0xA0, 0xA0, Action::kIgnore, State::kDcsIgnore},

      {State::kDcsIntermediate, 0x00, 0x1F, Action::kIgnore, State::kDcsIntermediate},
      {State::kDcsIntermediate, 0x20, 0x2F, Action::kCollect, State::kDcsIntermediate},
      {State::kDcsIntermediate, 0x30, 0x3F, Action::kIgnore, State::kDcsIgnore},
      {State::kDcsIntermediate, 0x40, 0x7E, Action::kHook, State::kDcsPassthrough},
      {State::kDcsIntermediate, 0xA0, 0xA0, Action::kIgnore, State::kDcsIgnore},

      {State::kDcsPassthrough, 0x00, 0x7E, Action::kPut, State::kDcsPassthrough},
      {State::kDcsPassthrough, 0xA0, 0xA0, Action::kPut, State::kDcsPassthrough},

      {State::kDcsIgnore, 0x00, 0x7F, Action::kIgnore, State::kDcsIgnore},
      {State::kDcsIgnore, 0xA0, 0xA0, Action::kIgnore, State::kDcsIgnore},

      {State::kOscString, 0x00, 0x1F, Action::kIgnore, State::kOscString},
      {State::kOscString, 0x07, 0x07, Action::kEndString, State::kGround},
      {State::kOscString, 0x20, 0x7E, Action::kOscPut, State::kOscString},
      {State::kOscString, 0xA0, 0xA0, Action::kOscPut, State::kOscString},

      {State::kSosPmApcString, 0x00, 0x7F, Action::kIgnore, State::kSosPmApcString},
      {State::kSosPmApcString, 0xA0, 0xA0, Action::kIgnore, State::kSosPmApcString},

      {State::kLinuxPalette, 0x00, 0x1F, Action::kIgnore, State::kLinuxPalette},
      {State::kLinuxPalette, 0x20, 0x7E, Action::kOscPut, State::kLinuxPalette},
      {State::kLinuxPalette, 0xA0, 0xA0, Action::kIgnore, State::kGround},
  };
  for (const Rule& rule : kRules) set(rule.state, rule.first, rule.last, rule.action, rule.next);

  // What every state does with CAN, SUB, ESC and the C1 controls; strings end at ST.
  for (int index = 0; index < kStates; ++index) {
    // The C1 range 80h-9Ah is first set as a whole, then DCS, SOS, CSI, ST, OSC, PM and APC
    // overwrite their own codes; that order must hold.
    const auto state = static_cast<State>(index);
    set(state, 0x7F, 0x7F, Action::kIgnore, state);
    set(state, 0x18, 0x18, Action::kCancel, State::kGround);
    set(state, 0x1A, 0x1A, Action::kCancel, State::kGround);
    // kStringEscape and kLinuxPalette are not string states here, so ESC in them enters kEscape
    // through the table; Step handles kStringEscape before any lookup.
    if (IsString(state)) {
      set(state, 0x1B, 0x1B, Action::kStringEscape, State::kStringEscape);
    } else {
      set(state, 0x1B, 0x1B, Action::kEnterEscape, State::kEscape);
    }
    set(state, 0x80, 0x9A, Action::kExecute, State::kGround);
    set(state, 0x90, 0x90, Action::kEnterDcs, State::kDcsEntry);
    set(state, 0x98, 0x98, Action::kEnterString, State::kSosPmApcString);
    set(state, 0x9B, 0x9B, Action::kEnterCsi, State::kCsiEntry);
    set(state, 0x9C, 0x9C, IsString(state) ? Action::kEndString : Action::kIgnore, State::kGround);
    set(state, 0x9D, 0x9D, Action::kEnterOsc, State::kOscString);
    set(state, 0x9E, 0x9F, Action::kEnterString, State::kSosPmApcString);
  }
  return table;
}

// Built once during compilation; Step, Ground and CsiParameters only read it.
constexpr Table kTable = BuildTable();

// The kind of a SOS, PM, APC or screen-name string, from the byte that began it (ESC's final or
// the C1 control); '_' and 9Fh fall to the default, APC.
VtString StringKind(std::uint8_t code) {
  switch (code) {
    case 'X':
    case 0x98: return VtString::kSos;
    case '^':
    case 0x9E: return VtString::kPm;
    case 'k': return VtString::kScreenName;
    default: return VtString::kApc;
  }
}

// Only these bytes may follow ESC ] P in a Linux palette entry.
bool HexDigit(std::uint8_t code) {
  return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f') || (code >= 'A' && code <= 'F');
}

}  // namespace

// Returns to kGround and drops everything held, the split character and any string body included.
void VtParser::Reset() {
  state_ = State::kGround;
  partial_.clear();
  string_text_.clear();
  Clear();
}

// Starts a new sequence: marker, intermediates, final and parameters are emptied and overflow_ is
// cleared, so a sequence that overflowed no longer blocks the next one.
void VtParser::Clear() {
  sequence_.marker = 0;
  sequence_.intermediate_count = 0;
  sequence_.final = 0;
  sequence_.count = 0;
  overflow_ = false;
}

// A new parameter starts absent (-1), and sub marks one that follows ':'. Past kMaxVtParameters
// the sequence is marked overflowed instead, which keeps it from being dispatched.
void VtParser::StartParameter(bool sub) {
  if (sequence_.count == kMaxVtParameters) {
    overflow_ = true;
    return;
  }
  sequence_.parameters[sequence_.count++] = {-1, sub};
}

// A digit with no parameter yet opens the first one. An absent value counts as 0, so the digits 1
// then 2 give 1 and then 12, capped at kMaxVtParameterValue. Once the parameters are full, later
// digits land in the last one, but overflow_ already stops the dispatch.
void VtParser::AddParameterDigit(char digit) {
  if (sequence_.count == 0) StartParameter(false);
  VtParameter& parameter = sequence_.parameters[sequence_.count - 1];
  parameter.value = std::min(std::max(parameter.value, 0) * 10 + (digit - '0'), kMaxVtParameterValue);
}

// More intermediates than fit mark the sequence overflowed instead of being kept.
void VtParser::Collect(char intermediate) {
  if (sequence_.intermediate_count == kMaxVtIntermediates) {
    overflow_ = true;
    return;
  }
  sequence_.intermediates[sequence_.intermediate_count++] = intermediate;
}

void VtParser::DispatchOsc(VtHandler& handler, bool bell) {
  if (overflow_) {
    handler.DroppedString(VtString::kOsc);
    return;
  }
  VtOsc osc;
  // osc.text views string_text_, which EndString clears once the handler returns, so the handler
  // must copy whatever it keeps.
  osc.text = string_text_;
  osc.bell = bell;
  // A number of one to five digits, followed by ';' or the end, is split off. "0;title" gives 0
  // and "title", "52" gives 52 and an empty text, and "123456;x" keeps all its text with the
  // number left untouched.
  std::size_t digits = 0;
  while (digits < osc.text.size() && osc.text[digits] >= '0' && osc.text[digits] <= '9') ++digits;
  if (digits > 0 && digits <= 5 && (digits == osc.text.size() || osc.text[digits] == ';')) {
    osc.number = 0;
    for (std::size_t i = 0; i < digits; ++i) osc.number = osc.number * 10 + (osc.text[i] - '0');
    osc.text.remove_prefix(std::min(digits + 1, osc.text.size()));
  }
  handler.Osc(osc);
}

// string_ is the state the string was collected in, set by Step before this call; bell is true
// when BEL ended the string rather than ST.
void VtParser::EndString(VtHandler& handler, bool bell) {
  switch (string_) {
    case State::kOscString: DispatchOsc(handler, bell); break;
    case State::kDcsPassthrough:
      if (overflow_) {
        handler.DroppedString(VtString::kDcs);
      } else {
        handler.Dcs(sequence_, string_text_);
      }
      break;
    case State::kDcsIgnore: handler.DroppedString(VtString::kDcs); break;
    // SOS, PM, APC and screen-name strings are never passed on; their state's rules collect no
    // text for them.
    default: handler.DroppedString(string_kind_); break;
  }
  string_text_.clear();
}

void VtParser::Step(std::uint8_t code, std::string_view bytes, VtHandler& handler) {
  // An ESC inside a string was held back; only a following backslash makes it ST.
  if (state_ == State::kStringEscape) {
    if (code == '\\') {
      state_ = State::kGround;
      EndString(handler, false);
      return;
    }
    // Anything else cancels the string, and the ESC begins a sequence with this byte.
    string_text_.clear();
    // The DCS sequence that was kept is dropped too, since the ESC now begins a new sequence.
    Clear();
    state_ = State::kEscape;
  }
  // Any byte below 80h other than CAN, SUB, ESC or a hex digit ends a palette entry, and both the
  // entry and the byte are dropped. Every other byte goes to the table, where C1 controls and
  // characters also end the entry.
  if (state_ == State::kLinuxPalette && code < kOtherCharacter && code != 0x1B && code != 0x18 &&
      code != 0x1A && code < 0x80 && !HexDigit(code)) {
    // Not a palette entry after all: the console drops it, and so do we.
    state_ = State::kGround;
    string_text_.clear();
    return;
  }
  // code is a byte below A0h or the character class; from keeps the old state, which kOscPut and
  // kEndString depend on.
  const Transition transition = kTable[static_cast<int>(state_)][code];
  const State from = state_;
  state_ = transition.next;
  const auto byte = static_cast<char>(code);
  switch (transition.action) {
    case Action::kIgnore: break;
    case Action::kExecute: handler.Control(code); break;
    // CAN and SUB drop any string body and still reach the handler as controls.
    case Action::kCancel:
      string_text_.clear();
      handler.Control(code);
      break;
    case Action::kEnterEscape:
    case Action::kEnterCsi:
    // Each starts a fresh sequence; an OSC's text is cleared by kEnterOsc instead.
    case Action::kEnterDcs: Clear(); break;
    case Action::kCollect: Collect(byte); break;
    case Action::kMarker: sequence_.marker = byte; break;
    case Action::kDigit: AddParameterDigit(byte); break;
    // A separator first opens the empty parameter before it when there is none. So "CSI ;5H" gives
    // an absent parameter and then 5, and "1:2" gives 1 and then 2 marked as a sub-parameter.
    case Action::kSeparator:
    case Action::kSubSeparator:
      if (sequence_.count == 0) StartParameter(false);
      StartParameter(transition.action == Action::kSubSeparator);
      break;
    // Dispatched only when nothing overflowed; either way the state is already kGround.
    case Action::kEscapeDispatch:
      sequence_.final = byte;
      if (!overflow_) handler.Escape(sequence_);
      break;
    case Action::kCsiDispatch:
      sequence_.final = byte;
      if (!overflow_) handler.Csi(sequence_);
      break;
    // The DCS's parameters and final stay in sequence_ for Dcs when the string ends; its body
    // starts empty.
    case Action::kHook:
      sequence_.final = byte;
      string_text_.clear();
      break;
    case Action::kPut:
      // bytes is one byte or one whole character; going past the limit marks overflow_, and
      // EndString then reports the DCS as dropped.
      if (string_text_.size() + bytes.size() > kMaxDcsBytes) {
        overflow_ = true;
      } else {
        string_text_.append(bytes);
      }
      break;
    case Action::kEnterOsc:
      string_text_.clear();
      // An OSC may follow a sequence that overflowed, so its own count starts clean here.
      overflow_ = false;
      break;
    case Action::kOscPut:
      // Only the first byte of an OSC can begin a palette sequence: R is reported at once with
      // nothing more, and P waits in kLinuxPalette for seven hex digits.
      if (from == State::kOscString && string_text_.empty() && (code == 'P' || code == 'R')) {
        // The Linux console's palette: ESC ] P and seven hex digits, or ESC ] R, no terminator.
        if (code == 'R') {
          state_ = State::kGround;
          handler.Osc(VtOsc{-1, 'R', {}, false});
        } else {
          state_ = State::kLinuxPalette;
        }
      } else if (from == State::kLinuxPalette) {
        // After the seventh digit the entry goes to the handler and the state returns to kGround;
        // a shorter entry is ended in Step by the first byte that is not a hex digit.
        string_text_ += byte;
        if (string_text_.size() == 7) {
          state_ = State::kGround;
          handler.Osc(VtOsc{-1, 'P', string_text_, false});
          string_text_.clear();
        }
      } else if (string_text_.size() + bytes.size() > kMaxOscBytes) {
        // Past kMaxOscBytes the OSC is marked overflowed, and it is reported as dropped when it
        // ends.
        overflow_ = true;
      } else {
        string_text_.append(bytes);
      }
      break;
    case Action::kEnterString:
      string_kind_ = StringKind(code);
      string_text_.clear();
      break;
    case Action::kEndString:
      // Records which kind of string ended for EndString, as kStringEscape does for ST.
      string_ = from;
      EndString(handler, code == 0x07);
      break;
    case Action::kStringEscape: string_ = from; break;
    // The ESC is dropped and the character is text; the state is already kGround.
    case Action::kTextAfterEscape: handler.Text(bytes); break;
  }
}

void VtParser::Character(std::string_view bytes, const Utf8Char& decoded, VtHandler& handler) {
  // A malformed character becomes kUtf8Replacement. Well-formed characters from U+0080 to U+009F
  // are C1 controls and go through the table like single C1 bytes.
  const bool malformed = Malformed(decoded, bytes);
  const std::string_view text = malformed ? kUtf8Replacement : bytes.substr(0, decoded.length);
  const bool c1 = !malformed && decoded.ch >= 0x80 && decoded.ch < 0xA0;
  // Outside kGround, other characters step as one class and carry their bytes for a string body to
  // collect.
  if (state_ == State::kGround && !c1) {
    handler.Text(text);
  } else {
    Step(c1 ? static_cast<std::uint8_t>(decoded.ch) : kOtherCharacter, text, handler);
  }
}

std::size_t VtParser::FinishPartial(std::string_view bytes, VtHandler& handler) {
  std::size_t taken = 0;
  // partial_ is the start of a character split by the previous Feed; a length of 0 means it is
  // still incomplete, so bytes are added one at a time.
  Utf8Char decoded = DecodeUtf8(partial_, false);
  while (decoded.length == 0) {
    // The read ended before the character did: every byte was taken, and partial_ waits for the
    // next Feed.
    if (taken == bytes.size()) return taken;
    partial_ += bytes[taken++];
    decoded = DecodeUtf8(partial_, false);
  }
  // Bytes of this read that did not fit the character are read again.
  taken -= partial_.size() - decoded.length;
  // Emptying partial_ after the move makes sure the next Feed does not try to finish it again.
  const std::string character = std::move(partial_);
  partial_.clear();
  Character(character, decoded, handler);
  return taken;
}

std::size_t VtParser::Ground(std::string_view bytes, std::size_t at, VtHandler& handler) {
  // run is where the text not yet handed over begins; flush passes the bytes from run up to end as
  // one slice.
  std::size_t run = at;
  const auto flush = [&](std::size_t end) {
    if (end > run) handler.Text(bytes.substr(run, end - run));
  };
  while (at < bytes.size()) {
    // Jumps over bytes that stay in the run as they are; the byte it stops at is sorted below.
    at = SkipPrintableAscii(bytes, at);
    if (at == bytes.size()) break;
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    if (byte >= 0xA0) {
      const Utf8Char decoded = DecodeUtf8(bytes.substr(at), false);
      // The character is cut off by the end of the read: the text before it goes out, its start is
      // kept in partial_, and every byte counts as taken.
      if (decoded.length == 0) {
        flush(at);
        partial_.assign(bytes.substr(at));
        return bytes.size();
      }
      // Well-formed characters from U+00A0 up stay in the run; malformed ones and C1 controls in
      // UTF-8 go to Character.
      if (!Malformed(decoded, bytes.substr(at)) && decoded.ch >= 0xA0) {
        at += decoded.length;  // a character of the run
        continue;
      }
      flush(at);
      Character(bytes.substr(at), decoded, handler);
      at += decoded.length;
    } else {
      // A control, DEL, or a byte of C1 on its own. The controls that text is full of (CR, LF,
      // tab) go straight to the handler.
      flush(at);
      const Transition transition = kTable[static_cast<int>(State::kGround)][byte];
      // C0 controls, and the C1 controls that only execute, skip Step; CAN and SUB do not, as
      // their action is kCancel.
      if (transition.action == Action::kExecute && transition.next == State::kGround) {
        handler.Control(byte);
      } else if (byte == 0x1B && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // ESC [ as the two steps would take it: a CSI sequence begins.
        Clear();
        // Gives the same result as stepping ESC and then '['; together with the increment below,
        // at moves past both bytes.
        state_ = State::kCsiEntry;
        ++at;
      } else {
        // An ESC at the very end of the read, the other C1 introducers, DEL, CAN and SUB all go
        // through the table.
        Step(byte, bytes.substr(at, 1), handler);
      }
      ++at;
    }
    // A new run starts after the byte just handled; once the state leaves kGround, Feed takes the
    // path for the new state.
    run = at;
    if (state_ != State::kGround) return at;
  }
  flush(at);
  return at;
}

std::size_t VtParser::CsiParameters(std::string_view bytes, std::size_t at, VtHandler& handler) {
  // Takes the digits, separators and final byte of a CSI without the table, in kCsiEntry and
  // kCsiParameter only; every other byte, markers and intermediates among them, is left to Step.
  for (; at < bytes.size(); ++at) {
    const char byte = bytes[at];
    if (byte >= '0' && byte <= '9') {
      AddParameterDigit(byte);
    } else if (byte == ';' || byte == ':') {
      if (sequence_.count == 0) StartParameter(false);
      StartParameter(byte == ':');
    } else if (byte >= 0x40 && byte <= 0x7E) {
      sequence_.final = byte;
      state_ = State::kGround;
      if (!overflow_) handler.Csi(sequence_);
      return at + 1;
    } else {
      // Nothing consumed here means Feed steps this byte through the table.
      return at;
    }
    // Matches the table: after a digit or separator the sequence is in kCsiParameter, where a
    // marker is no longer allowed.
    state_ = State::kCsiParameter;
  }
  return at;
}

void VtParser::Feed(std::string_view bytes, VtHandler& handler) {
  // A character left split by the last Feed is finished before anything else.
  std::size_t at = partial_.empty() ? 0 : FinishPartial(bytes, handler);
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      at = Ground(bytes, at, handler);
      continue;
    }
    if (state_ == State::kCsiEntry || state_ == State::kCsiParameter) {
      const std::size_t from = at;
      at = CsiParameters(bytes, at, handler);
      // When CsiParameters took nothing, the byte at at is stepped below.
      if (at != from) continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    // Outside kGround, single bytes below A0h, C1 included, step one at a time.
    if (byte < 0xA0) {
      Step(byte, bytes.substr(at, 1), handler);
      ++at;
      continue;
    }
    const Utf8Char decoded = DecodeUtf8(bytes.substr(at), false);
    // A character cut off at the end of the read waits in partial_, as it does in Ground.
    if (decoded.length == 0) {
      partial_.assign(bytes.substr(at));
      return;
    }
    Character(bytes.substr(at), decoded, handler);
    at += decoded.length;
  }
}

}  // namespace tambrix
