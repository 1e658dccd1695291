#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tambrix {

// Finds, in the shell's output, the escape sequences that libvterm 0.1.4 mishandles, so the shell
// screen can keep them from it:
// - REP (CSI n b) repeats the last glyph in a loop that advances by the glyph's width, so after a
//   glyph of no width (a combining mark with nothing to combine with, or nothing printed yet) it
//   never ends. DECALN (ESC # 8) is reported too: it writes glyphs REP does not repeat.
// - A CSI sequence keeps 16 parameters and writes a 17th past their end. A sequence reaching that
//   many is reported at the separator that would overflow, and the rest of it is to be dropped.
// - Inside an OSC or DCS string, a control (NUL, BEL, DEL and the other C0 bytes) between an ESC and
//   the byte after it makes libvterm mis-measure the string and read past the bytes it was given
//   once the ST (ESC \) arrives. Such a control is reported, to be dropped: the ESC then meets the
//   byte after it, as in any well-formed string.
// It follows escape sequences as libvterm's parser does (checked against it case by case), and
// where unsure it errs towards seeing a sequence.
class SequenceGuard {
 public:
  enum class Found : std::uint8_t {
    kNothing,            // pass the bytes on
    kRepeat,             // the bytes end with REP's final byte
    kAlignment,          // the bytes end with DECALN's final byte
    kTooManyParameters,  // the last byte is the separator of a parameter libvterm has no room for
    kDiscard,            // the rest of that sequence: drop it
    kStrayControl,       // the last byte is a control after an ESC inside a string: drop it
  };
  struct Result {
    std::size_t length;  // bytes scanned, from the start of those given
    Found found;
  };

  // Scans bytes on from where the last call stopped, up to the end or to the first find.
  Result Scan(std::string_view bytes);

  // No sequence is under way: what comes next is text or controls.
  bool AtGround() const { return state_ == State::kGround; }

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,
    kCsiLeader,
    kCsiParameters,
    kCsiIntermediate,
    kString,        // OSC or DCS
    kStringEscape,  // an ESC inside OSC or DCS: ST if a backslash follows
  };

  State state_ = State::kGround;
  bool hash_ = false;          // ESC # seen
  bool leader_ = false;        // CSI < = > ?
  bool intermediate_ = false;  // CSI ... SP-/
  int separators_ = 0;         // ; and : of the CSI sequence so far
  bool discarding_ = false;
};

}  // namespace tambrix
