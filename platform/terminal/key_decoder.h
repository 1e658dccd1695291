#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_event.h"

namespace tambrix {

// Turns the bytes a terminal sends into key events, each with the bytes it came in. It reads the
// legacy xterm/VT, rxvt and Linux console sequences, xterm's modifyOtherKeys form, the kitty keyboard
// protocol, bracketed paste, and mouse (SGR and the older byte form) and focus reports, in whatever pieces
// the reads deliver them: an incomplete sequence or UTF-8 character is held back until the rest arrives. A
// held-back ESC that nothing follows becomes the Esc key once the escape time-out has run out (Deadline,
// Expire), or at once when the next byte cannot continue a sequence. ESC in front of a key is Alt.
class KeyDecoder {
 public:
  static constexpr int kDefaultEscapeTimeoutMs = 50;
  // A sequence longer than this is not one the terminal sends for a key or a report: it is
  // dropped, so that junk cannot make the held-back bytes grow.
  static constexpr std::size_t kMaxSequence = 256;

  // `erase` is the terminal's erase character (termios VERASE): of the two bytes 08h and 7Fh,
  // that one is Backspace and the other Ctrl+Backspace. Any other value counts as 7Fh.
  explicit KeyDecoder(std::uint8_t erase = 0x7F, int escape_timeout_ms = kDefaultEscapeTimeoutMs);

  // Decodes bytes read at `now_ms` (any monotonic clock in milliseconds). Bytes held back from an
  // earlier read whose deadline has passed are given up first: they were a key of their own.
  std::vector<KeyEvent> Feed(std::string_view bytes, std::int64_t now_ms);

  // When the held-back bytes are to be given up as keys; nothing when no bytes wait or the wait
  // is for the end of a paste, which has no time-out.
  std::optional<std::int64_t> Deadline() const;

  // Gives up the held-back bytes as keys if their deadline has passed at `now_ms`.
  std::vector<KeyEvent> Expire(std::int64_t now_ms);

  // The terminal said (in its reply to the keyboard protocol query) that it reports every key as
  // an escape code; the key events decoded from then on carry the whole modifier state.
  bool KittyReportsAllKeys() const { return kitty_all_keys_; }

  // The cursor position has been asked for: the next CSI row ; column R is its answer, even where
  // it could be a key, until it or the answer to the device attributes (asked after it) comes.
  void ExpectCursorReport() { expect_cursor_report_ = true; }

  // Bytes held back for now: at most kMaxSequence + 1 between calls, whatever comes in.
  std::size_t HeldBytes() const { return pending_.size(); }

 private:
  std::size_t Process(bool final, std::vector<KeyEvent>& out);
  std::size_t PasteBytes(std::string_view in, std::vector<KeyEvent>& out);
  std::size_t DecodeOne(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::size_t DecodeEscape(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::size_t DecodeCsi(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::size_t DecodeConsoleFunctionKey(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::size_t DecodeOlderMouse(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::optional<std::size_t> DecodeStatusAnswer(std::string_view in, bool final, std::vector<KeyEvent>& out);
  std::optional<std::size_t> DecodeColourAnswer(std::string_view in, bool final, std::vector<KeyEvent>& out);
  void InterpretCsi(std::string_view seq, std::vector<KeyEvent>& out);
  KeyEvent ControlKey(std::uint8_t byte) const;

  std::uint8_t erase_;
  int escape_timeout_ms_;
  std::string pending_;
  std::int64_t pending_since_ = 0;
  bool in_paste_ = false;
  bool kitty_all_keys_ = false;
  bool expect_cursor_report_ = false;
};

}  // namespace tambrix
