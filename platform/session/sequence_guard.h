#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/session/text_state.h"

namespace tambrix {

// Follows the shell's output as libvterm 0.1.4's parser does (checked against its source case by
// case) and finds what it mishandles, so that the shell screen can keep it from it:
// - REP (CSI n b) repeats the last glyph in a loop that advances by the glyph's width, so after a
//   glyph of no width (a combining mark with nothing to combine with, or nothing printed yet) it
//   never ends. DECALN (ESC # 8) is reported too: it writes glyphs REP does not repeat.
// - A CSI sequence keeps 16 parameters and writes a 17th past their end. A sequence reaching that
//   many is reported at the separator that would overflow, and the rest of it is to be dropped.
// - Inside an OSC string, libvterm measures the string that an ST (ESC \) ends as reaching to the
//   byte before the backslash. Unless the ESC came right before the backslash in the same write,
//   that length is -1 and it reads past the bytes it was given. So a control (NUL, BEL, DEL and
//   the other C0 bytes) between such an ESC and the byte after it is reported, to be dropped, and
//   the caller writes the ESC together with the byte that follows it (see StringEscapePending).
// - DCS strings are never given to libvterm: they share the fault above, and a status request
//   (DECRQSS) for a setting libvterm does not know makes it crash on a bad format string. The
//   guard gathers the string; a request libvterm answers is given to it afterwards, whole and
//   clean (see DeviceControlString).
// - A C1 control written in UTF-8 (U+0080 to U+009F) is text to libvterm, of width -1: it moves
//   the cursor left of the first column, where the next HTS writes before libvterm's array of
//   tab stops. The bytes that would complete one are reported (see C1Controls).
// Where unsure it errs towards seeing a sequence. It also follows the state of libvterm's text
// handling (see TextState) for the shell screen's shortcut.
class SequenceGuard {
 public:
  enum class Found : std::uint8_t {
    kNothing,                   // pass the bytes on
    kRepeat,                    // the bytes end with REP's final byte
    kAlignment,                 // the bytes end with DECALN's final byte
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

  // Scans bytes on from where the last call stopped, up to the end or to the first find. The
  // bytes up to the end are meant for one write to libvterm, ended with a NUL.
  Result Scan(std::string_view bytes);

  // No sequence is under way: what comes next is text or controls.
  bool AtGround() const { return state_ == State::kGround; }

  // The last byte scanned was an ESC inside an OSC string, still waiting for the byte after it.
  bool StringEscapePending() const { return state_ == State::kStringEscape; }

  // The DCS string just ended, without its controls; only its first bytes are kept, enough for
  // the status requests libvterm knows.
  std::string_view DeviceControlString() const { return {device_control_.data(), device_control_size_}; }

  // Where in the bytes of the last scan a UTF-8 continuation byte completes a C1 control.
  const std::vector<std::size_t>& C1Controls() const { return c1_controls_; }

  const TextState& text() const { return text_; }

 private:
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

  std::size_t ScanText(std::string_view bytes, std::size_t at);
  void EndParameter();
  void FinishCsi(unsigned char final);
  void KeepDeviceControlByte(unsigned char byte);

  State state_ = State::kGround;
  int intermediates_ = 0;  // of the escape sequence so far
  unsigned char first_intermediate_ = 0;
  bool leader_ = false;             // CSI < = > ?
  bool intermediate_ = false;       // CSI ... SP-/
  int separators_ = 0;              // ; and : of the CSI sequence so far
  std::uint64_t parameter_ = 0;     // the CSI parameter being read, in libvterm's arithmetic
  bool insert_parameter_ = false;   // a parameter of the CSI sequence is 4 (IRM)
  bool newline_parameter_ = false;  // a parameter of the CSI sequence is 20 (LNM)
  bool discarding_ = false;
  std::array<char, 8> device_control_{};
  std::size_t device_control_size_ = 0;
  TextState text_;
  std::vector<std::size_t> c1_controls_;
};

}  // namespace tambrix
