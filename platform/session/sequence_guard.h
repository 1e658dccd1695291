#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/text_state.h"

namespace tambrix {

// Where the guard's decisions go.
class LibvtermWrites {
 public:
  // One write to libvterm, whole: it is given exactly these bytes in one call.
  virtual void ToLibvterm(std::string_view write) = 0;
  // An answer for the shell that the guard gives in libvterm's place.
  virtual void ToShell(std::string_view answer) = 0;
  // The cursor's shape is the terminal's own again, which libvterm reported as a blinking block.
  virtual void TerminalsOwnCursorShape() = 0;

 protected:
  ~LibvtermWrites() = default;
};

// Follows the shell's output as libvterm 0.1.4's parser does (checked against its source case by
// case) and hands libvterm only what it takes safely, repairing the faults tabled in
// vterm_model.h on the way. Where unsure it errs towards seeing a sequence. It also follows the
// state of libvterm's text handling (see TextState) for the shell screen's shortcut.
class SequenceGuard {
 public:
  explicit SequenceGuard(LibvtermWrites& out) : out_(out) {}

  // A piece as read: finishes a character the last piece cut (given to libvterm), keeps back one
  // this piece cuts, and returns the whole characters between, for Parse.
  std::string_view WholeCharacters(std::string_view piece);

  // Shell output, to libvterm in the writes it takes safely.
  void Parse(std::string_view bytes);

  // libvterm drew a glyph of this width: REP repeats the last one.
  void GlyphDrawn(int width) { repeatable_ = width > 0; }

  // No sequence is under way: what comes next is text or controls.
  bool AtGround() const { return state_ == State::kGround; }

  const TextState& text() const { return text_; }

 private:
  enum class Found : std::uint8_t {
    kNothing,                   // pass the bytes on
    kRepeat,                    // the bytes end with REP's final byte
    kAlignment,                 // the bytes end with DECALN's final byte
    kModes,                     // the bytes end with the final byte of SM/RM with several parameters
    kFullReset,                 // the bytes end with RIS
    kTerminalsOwnCursor,        // the bytes end with DECSCUSR 0 (the terminal's own cursor) or DECSTR
    kTooManyParameters,         // the last byte is the separator of a parameter libvterm has no room for
    kDiscard,                   // drop the bytes: the rest of a sequence, or of a DCS string
    kStrayControl,              // the last byte is a control after an ESC inside a string: drop it
    kDeviceControlStart,        // the bytes end with the P of ESC P: drop it and cancel the ESC (CAN)
    kDeviceControlEnd,          // drop the bytes, the end of a DCS string; then answer it
    kEscapeAfterDeviceControl,  // drop the bytes, the end of a DCS string ended by a new escape
                                // sequence; then give libvterm the ESC that begins it
  };
  struct Result {
    std::size_t length;  // bytes scanned, from the start of those given
    Found found;
  };

  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kCsiLeader,
    kCsiParameters,
    kCsiIntermediate,
    kString,               // OSC
    kStringEscape,         // an ESC inside OSC: ST if a backslash follows
    kDeviceControl,        // DCS, kept from libvterm
    kDeviceControlEscape,  // an ESC inside DCS
  };

  // Scans bytes on from where the last call stopped, up to the end or to the first find.
  Result Scan(std::string_view bytes);
  std::size_t ScanText(std::string_view bytes, std::size_t at);
  void EndParameter();
  void FinishCsi(unsigned char final);
  void KeepDeviceControlByte(unsigned char byte);
  void Input(std::string_view part);
  void GiveModesOneByOne(unsigned char final);
  void AnswerDeviceControl();

  LibvtermWrites& out_;
  State state_ = State::kGround;
  int intermediates_ = 0;  // of the escape or CSI sequence so far
  unsigned char first_intermediate_ = 0;
  int leaders_ = 0;  // CSI < = > ?
  unsigned char first_leader_ = 0;
  int separators_ = 0;                     // ; and : of the CSI sequence so far
  std::uint64_t parameter_ = 0;            // the CSI parameter being read, in libvterm's arithmetic
  bool subparameter_ = false;              // it follows a colon
  std::array<std::uint32_t, 16> modes_{};  // the parameters (not subparameters) read so far
  int mode_count_ = 0;
  bool discarding_ = false;
  std::array<char, 8> device_control_{};  // the first bytes of a DCS string, without its controls
  std::size_t device_control_size_ = 0;
  TextState text_;
  std::vector<std::size_t> c1_controls_;  // where in the bytes of the last scan a C1 control ends
  bool string_escape_held_ = false;       // an ESC inside a string, not yet given to libvterm
  std::string input_;                     // the write being given to libvterm
  bool repeatable_ = false;               // the last glyph has a width, so REP can repeat it
  std::array<char, 4> held_back_{};       // an incomplete UTF-8 character from the end of a piece
  std::size_t held_back_size_ = 0;
};

}  // namespace tambrix
