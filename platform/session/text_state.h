#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tambrix {

// A C0 control or DEL: libvterm's parser acts on these in any state, and they end a stretch of
// text.
inline bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Part of the libvterm model (vterm_model.h), kept by the SequenceGuard.
// What libvterm 0.1.4, in UTF-8 mode, will do with the next plain text, followed byte by byte
// from the text, controls and escape sequences it is given, so that the shell screen knows when
// it may draw text without it.
//
// libvterm hands each stretch of text between controls (and each write) to one decoder, chosen
// by the stretch's first byte: the character set in GL when it is ASCII, another UTF-8 decoder
// when not. Each of the four character sets G0-G3 that is UTF-8 (as after a reset) has a decoder
// of its own, so a broken character can leave any of them holding bytes that turn the next
// character it decodes into U+FFFD. A designated 94-character set (US-ASCII, UK, DEC line
// drawing) decodes only bytes below 0x80; the rest of the stretch goes to the UTF-8 decoder.
class TextState {
 public:
  // libvterm's text handler at the start of bytes (a byte of text: not a C0 control, not DEL),
  // which run to the end of a write that the shell screen ends with a NUL: how many bytes it
  // takes, up to the next control. It stops early when it has as many characters as there are
  // bytes left in the write, NUL included: broken UTF-8 can decode into one character more than
  // there are bytes, and libvterm keeps them in an array of that size. Adds to c1_controls the
  // offset of each byte that completes a C1 control (U+0080 to U+009F), which libvterm would
  // draw with a width of -1, moving the cursor left; its lead may have come long before.
  std::size_t Run(std::string_view bytes, std::vector<std::size_t>& c1_controls);

  // A UTF-8 decoder of libvterm's.
  struct Decoder {
    int waiting = 0;       // continuation bytes still to come
    bool c2_lead = false;  // the character under way began with C2: it is U+0080 to U+00BF
  };

  // A C0 control libvterm executes (SO and SI switch GL).
  void Control(unsigned char control);

  // An escape sequence ESC [intermediates] final, that is not CSI, OSC or DCS.
  void Escape(int intermediates, unsigned char first_intermediate, unsigned char final);

  // CSI h or l (no leader, no intermediates): whether its parameters held IRM (4) or LNM (20).
  void SetModes(bool insert, bool newline, bool set);

  // HTS or TBC: the tab stops may no longer be every 8 columns.
  void ChangeTabStops() { tab_stops_changed_ = true; }

  // Printable ASCII is drawn as itself and a well-formed UTF-8 character as its code point,
  // nothing waits in a decoder, and the modes are the usual ones: no insert, no automatic
  // carriage return on a line feed, tab stops every 8 columns.
  bool Plain() const;

 private:
  enum class Set : std::uint8_t { kUtf8, kAscii, kOther };
  static constexpr int kHighDecoder = 4;  // the UTF-8 decoder of stretches that begin at 0x80 or above

  void Reset();

  std::array<Set, 4> sets_ = {Set::kUtf8, Set::kUtf8, Set::kUtf8, Set::kUtf8};
  std::array<Decoder, 5> decoders_{};
  int gl_ = 0;
  int single_shift_ = 0;  // SS2 or SS3: the set of the next character only
  bool insert_ = false;
  bool newline_ = false;
  bool tab_stops_changed_ = false;
};

}  // namespace tambrix
