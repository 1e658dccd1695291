#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace tambrix {

// Bounds on what one sequence may hold: the shell's output is anybody's bytes, and a sequence
// past them is dropped whole rather than cut, which could change its meaning.
inline constexpr int kMaxVtParameters = 32;         // numbers and ':' sub-parameters together
inline constexpr int kMaxVtParameterValue = 65535;  // larger numbers are taken as this
inline constexpr int kMaxVtIntermediates = 2;
inline constexpr std::size_t kMaxOscBytes = 4096;  // a hyperlink's address fits
inline constexpr std::size_t kMaxDcsBytes = 256;   // status requests are a few bytes

// One number of a control sequence. `sub` marks one that a ':' joined to the one before, as in
// SGR 38:2::10:20:30 or 4:3.
struct VtParameter {
  int value = -1;  // -1 where it was left out
  bool sub = false;
};

// An escape sequence, a CSI sequence or a DCS string's header as parsed.
struct VtSequence {
  char marker = 0;  // a private marker ('<', '=', '>' or '?') before the numbers, else 0
  std::array<char, kMaxVtIntermediates> intermediates{};
  std::uint8_t intermediate_count = 0;
  char final = 0;
  std::uint8_t count = 0;  // of parameters
  std::array<VtParameter, kMaxVtParameters> parameters{};

  // Parameter `index`, or `otherwise` where it was left out or is not there.
  int Number(int index, int otherwise) const {
    return index < count && parameters[index].value >= 0 ? parameters[index].value : otherwise;
  }
  char Intermediate() const { return intermediate_count == 1 ? intermediates[0] : 0; }
};

// An operating system command: its number (-1 where it has none; the Linux console's palette
// commands, which have letters and no terminator, have theirs in `letter`) and the text after the
// ';'. `bell` where BEL ended it (xterm's form) rather than ST: answers end as the question did.
struct VtOsc {
  int number = -1;
  char letter = 0;
  std::string_view text;
  bool bell = false;
};

// Strings that are parsed only to be passed over, whatever they say: SOS, PM, APC, the window
// name of screen and tmux (ESC k), and OSC and DCS strings beyond their bounds.
enum class VtString : std::uint8_t { kOsc, kDcs, kSos, kPm, kApc, kScreenName };

// What the parser finds, in the order the bytes had it.
class VtHandler {
 public:
  // Text that is valid UTF-8 and holds no control (C0, DEL or C1): printable as it stands.
  virtual void Text(std::string_view text) = 0;
  // A C0 control (below 0x20) or a C1 control (0x80-0x9F, sent as one byte or as UTF-8) that
  // acts on its own: not ESC, and not the C1 controls that begin sequences and strings.
  virtual void Control(std::uint8_t code) = 0;
  virtual void Escape(const VtSequence& sequence) = 0;
  virtual void Csi(const VtSequence& sequence) = 0;
  virtual void Osc(const VtOsc& osc) = 0;
  // A DCS string within kMaxDcsBytes: its header and the text up to ST.
  virtual void Dcs(const VtSequence& header, std::string_view text) = 0;
  // A string ended that is dropped unread.
  virtual void DroppedString(VtString kind) = 0;

 protected:
  ~VtHandler() = default;
};

// The DEC/ECMA-48 parser (the states of vt100.net's diagram, as a table) over the shell's
// output, which comes in reads that may cut anything anywhere: what a read leaves unfinished (a
// sequence, a string, a UTF-8 character) waits for the next. Bytes of text are UTF-8; invalid
// ones become U+FFFD. CAN and SUB cancel a sequence or string under way, as does ESC inside a
// string unless it begins the ST (ESC \) that ends it.
class VtParser {
 public:
  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kEscapeIntermediate,
    kCsiEntry,
    kCsiParameter,
    kCsiIntermediate,
    kCsiIgnore,
    kDcsEntry,
    kDcsParameter,
    kDcsIntermediate,
    kDcsPassthrough,
    kDcsIgnore,
    kOscString,
    kSosPmApcString,
    kStringEscape,  // an ESC inside a string: ST if '\' follows, else the string is cancelled
    kLinuxPalette,  // the Linux console's ESC ] P and its seven hex digits
  };

  void Feed(std::string_view bytes, VtHandler& handler);
  // Back to the ground state, anything under way forgotten (a full reset).
  void Reset();
  State state() const { return state_; }

 private:
  // The byte classes of the table: bytes 0x00-0x9F stand for themselves (0x80-0x9F for C1
  // controls in either form); every other character is kOtherCharacter.
  static constexpr std::uint8_t kOtherCharacter = 0xA0;

  // Feeds one character of a non-ground state: `code` its class, `bytes` as it came.
  void Step(std::uint8_t code, std::string_view bytes, VtHandler& handler);
  // The ground state's text from `at` on, up to the first control or sequence; returns where
  // it stopped.
  std::size_t Ground(std::string_view bytes, std::size_t at, VtHandler& handler);
  // A character beyond ASCII (its bytes, decoded): text, a C1 control, or part of a sequence.
  void Character(std::string_view bytes, const Utf8Char& decoded, VtHandler& handler);
  // The numbers and final byte of a CSI sequence from `at` on, as the table would take them but
  // without a step per byte (a coloured flood has one or two sequences a line); returns where it
  // stopped, at the first byte of another kind.
  std::size_t CsiParameters(std::string_view bytes, std::size_t at, VtHandler& handler);
  // Completes a UTF-8 character that the last read cut, from the front of `bytes`.
  std::size_t FinishPartial(std::string_view bytes, VtHandler& handler);

  void Clear();
  void AddParameterDigit(char digit);
  void StartParameter(bool sub);
  void Collect(char intermediate);
  // Hands over the string just ended; `bell` where BEL ended it.
  void EndString(VtHandler& handler, bool bell);
  void DispatchOsc(VtHandler& handler, bool bell);

  State state_ = State::kGround;
  State string_ = State::kGround;          // the string an ESC interrupted, in kStringEscape
  VtString string_kind_ = VtString::kSos;  // of an SOS, PM or APC string
  VtSequence sequence_;
  bool overflow_ = false;  // the sequence or string went past a bound
  std::string string_text_;
  std::string partial_;  // the start of a UTF-8 character the last read cut
};

}  // namespace tambrix
