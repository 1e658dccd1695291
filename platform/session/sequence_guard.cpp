#include "platform/session/sequence_guard.h"

#include <algorithm>
#include <iterator>

#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kBel = 0x07;
// libvterm's 16 parameter slots take 15 separators.
constexpr int kMostSeparators = 15;
// libvterm's mark of a CSI parameter not given, and the bits of a parameter's value.
constexpr std::uint64_t kMissing = 0x7FFFFFFF;
constexpr std::uint64_t kValueBits = 0x7FFFFFFF;

bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

}  // namespace

SequenceGuard::Result SequenceGuard::Scan(std::string_view bytes) {
  std::size_t at = 0;
  c1_controls_.clear();
  // A sequence being dropped ends where libvterm's parser would end it.
  auto end_of_sequence = [&](std::size_t end) -> Result {
    discarding_ = false;
    return {end, Found::kDiscard};
  };
  while (at < bytes.size()) {
    if (state_ == State::kGround) {
      at = ScanText(bytes, at);
      if (at == bytes.size()) break;
    }
    const auto c = static_cast<unsigned char>(bytes[at]);
    ++at;

    // A DCS string is dropped up to its end, whatever it holds.
    if (state_ == State::kDeviceControl || state_ == State::kDeviceControlEscape) {
      const bool after_escape = state_ == State::kDeviceControlEscape;
      if (c == kCan || c == kSub) {
        state_ = State::kGround;
        return {at, Found::kDiscard};
      }
      if (c == kEsc) {
        if (!after_escape) {
          state_ = State::kDeviceControlEscape;
          continue;
        }
        // A second ESC ends the string and begins a sequence of its own: libvterm gets it next.
        state_ = State::kGround;
        return {at - 1, Found::kDiscard};
      }
      if ((after_escape && c == '\\') || (!after_escape && c == kBel)) {
        state_ = State::kGround;
        return {at, Found::kDeviceControlEnd};
      }
      if (IsControl(c)) continue;
      if (after_escape) {
        // The ESC ends the string and begins a sequence with this byte.
        state_ = State::kEscape;
        intermediates_ = 0;
        return {at - 1, Found::kEscapeAfterDeviceControl};
      }
      KeepDeviceControlByte(c);
      continue;
    }

    // Controls act the same in every other state.
    if (c == kEsc) {
      // An escape ends a sequence being dropped, and is itself passed on.
      if (discarding_ && at > 1) return end_of_sequence(at - 1);
      discarding_ = false;
      // libvterm keeps a string open across its ESC until it sees the byte after it; a second ESC
      // ends the string and starts an escape of its own.
      state_ = state_ == State::kString ? State::kStringEscape : State::kEscape;
      intermediates_ = 0;
      continue;
    }
    if (c == kCan || c == kSub) {
      state_ = State::kGround;
      if (discarding_) return end_of_sequence(at);
      continue;
    }
    if (state_ == State::kStringEscape && IsControl(c)) return {at, Found::kStrayControl};
    if (c == kBel && state_ == State::kString) {
      state_ = State::kGround;
      continue;
    }
    if (IsControl(c)) {
      text_.Control(c);
      continue;
    }

    switch (state_) {
      case State::kGround:
      case State::kDeviceControl:
      case State::kDeviceControlEscape:
      case State::kString:  // ends at BEL, CAN, SUB or ESC
        break;
      case State::kStringEscape:
        if (c == '\\') {
          state_ = State::kGround;
          break;
        }
        // Any other byte ends the string and is read as the escape's next byte.
        state_ = State::kEscape;
        [[fallthrough]];
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsiLeader;
          leaders_ = 0;
          subparameter_ = false;
          intermediates_ = separators_ = mode_count_ = 0;
          parameter_ = kMissing;
        } else if (c == ']') {
          state_ = State::kString;
        } else if (c == 'P') {
          state_ = State::kDeviceControl;
          device_control_size_ = 0;
          return {at, Found::kDeviceControlStart};
        } else if (IsIntermediate(c)) {
          if (intermediates_++ == 0) first_intermediate_ = c;
        } else if (c >= 0x80) {
          // libvterm's parser passes over these and stays in the escape
        } else {
          state_ = State::kGround;
          text_.Escape(intermediates_, first_intermediate_, c);
          if (intermediates_ == 1 && first_intermediate_ == '#' && c == '8') return {at, Found::kAlignment};
          if (intermediates_ == 0 && c == 'c') return {at, Found::kFullReset};
        }
        break;
      case State::kCsiLeader:
        if (c >= 0x3C && c <= 0x3F) {
          if (leaders_++ == 0) first_leader_ = c;
          break;
        }
        state_ = State::kCsiParameters;
        [[fallthrough]];
      case State::kCsiParameters:
        if (c >= '0' && c <= '9') {
          if (parameter_ == kMissing) parameter_ = 0;
          parameter_ = parameter_ * 10 + (c - '0');
          break;
        }
        if (c == ':' || c == ';') {
          EndParameter();
          subparameter_ = c == ':';
          if (++separators_ > kMostSeparators && !discarding_) {
            discarding_ = true;
            return {at, Found::kTooManyParameters};
          }
          break;
        }
        EndParameter();
        state_ = State::kCsiIntermediate;
        [[fallthrough]];
      case State::kCsiIntermediate:
        if (IsIntermediate(c)) {
          if (intermediates_++ == 0) first_intermediate_ = c;
          break;
        }
        state_ = State::kGround;  // a final byte ends the sequence, anything else aborts it
        if (discarding_) return end_of_sequence(at);
        if (c < 0x40 || c > 0x7E) break;
        if (leaders_ == 0 && intermediates_ == 1 &&
            ((c == 'q' && first_intermediate_ == ' ' && (modes_[0] == 0 || modes_[0] == kMissing)) ||
             (c == 'p' && first_intermediate_ == '!'))) {
          return {at, Found::kTerminalsOwnCursor};  // DECSCUSR 0 or DECSTR
        }
        if (intermediates_ > 0 || leaders_ > 1 || (leaders_ == 1 && first_leader_ != '?')) break;
        if (c == 'b' && leaders_ == 0) return {at, Found::kRepeat};
        FinishCsi(c);
        if ((c == 'h' || c == 'l') && mode_count_ > 1) return {at, Found::kModes};
        break;
    }
  }
  return {bytes.size(),
          discarding_ || state_ == State::kDeviceControl || state_ == State::kDeviceControlEscape
              ? Found::kDiscard
              : Found::kNothing};
}

// Text and controls up to the next ESC, through libvterm's text handling.
std::size_t SequenceGuard::ScanText(std::string_view bytes, std::size_t at) {
  while (at < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == kEsc) break;
    if (IsControl(c)) {
      text_.Control(c);
      ++at;
      continue;
    }
    const std::size_t first = c1_controls_.size();
    const std::size_t length = text_.Run(bytes.substr(at), c1_controls_);
    for (std::size_t i = first; i < c1_controls_.size(); ++i) c1_controls_[i] += at;
    at += length;
  }
  return at;
}

// A parameter, unless it is a subparameter, is kept as libvterm reads it for the modes: its
// value in 31 bits, or missing.
void SequenceGuard::EndParameter() {
  if (!subparameter_ && mode_count_ < static_cast<int>(modes_.size())) {
    modes_[mode_count_++] = static_cast<std::uint32_t>(parameter_ & kValueBits);
  }
  parameter_ = kMissing;
}

// The CSI sequences (no intermediates, no leader but ?) that change how libvterm draws text: SM
// and RM (IRM, LNM) and TBC. Every mode given counts, as libvterm is given them one by one.
void SequenceGuard::FinishCsi(unsigned char final) {
  if (leaders_ != 0) return;
  if (final == 'h' || final == 'l') {
    const auto given = [&](std::uint32_t mode) {
      return std::find(modes_.begin(), modes_.begin() + mode_count_, mode) != modes_.begin() + mode_count_;
    };
    text_.SetModes(given(4), given(20), final == 'h');
  }
  if (final == 'g') text_.ChangeTabStops();
}

void SequenceGuard::KeepDeviceControlByte(unsigned char byte) {
  if (device_control_size_ < device_control_.size())
    device_control_[device_control_size_++] = static_cast<char>(byte);
}

// Repairs LibvtermFault::kUtf8CutBetweenWrites: a character cut at the end of a piece waits for
// the rest; one broken off by a byte that cannot continue it is one bad character.
std::string_view SequenceGuard::WholeCharacters(std::string_view piece) {
  if (held_back_size_ > 0) {
    std::size_t used = 0;
    const auto held = [&] { return std::string_view(held_back_.data(), held_back_size_); };
    while (IncompleteUtf8Tail(held()) > 0 && used < piece.size() && IsContinuation(piece[used])) {
      held_back_[held_back_size_++] = piece[used++];
    }
    const bool incomplete = IncompleteUtf8Tail(held()) > 0;
    if (incomplete && used == piece.size()) return {};
    Parse(incomplete ? kUtf8Replacement : held());
    held_back_size_ = 0;
    piece.remove_prefix(used);
  }
  const std::size_t tail = IncompleteUtf8Tail(piece);
  std::copy(piece.end() - static_cast<std::ptrdiff_t>(tail), piece.end(), held_back_.begin());
  held_back_size_ = tail;
  return piece.substr(0, piece.size() - tail);
}

void SequenceGuard::Parse(std::string_view bytes) {
  while (!bytes.empty()) {
    const Result scanned = Scan(bytes);
    std::string_view part = bytes.substr(0, scanned.length);
    bytes.remove_prefix(scanned.length);
    // Repairs LibvtermFault::kC1ControlWidth: the last byte of a C1 control completes U+00A0
    // instead, which leaves libvterm's decoder where it would have been.
    std::string blanked;
    if (!c1_controls_.empty()) {
      blanked = part;
      for (const std::size_t at : c1_controls_) blanked[at] = '\xA0';
      part = blanked;
    }
    const std::string_view all_but_last = part.substr(0, part.size() - 1);
    switch (scanned.found) {
      case Found::kNothing: Input(part); break;
      case Found::kRepeat:
        // Repairs LibvtermFault::kRepeatWithoutWidth. Everything up to the final byte first, so
        // that the glyph REP would repeat is known; without one CAN cancels the sequence.
        Input(all_but_last);
        Input(repeatable_ ? "b" : "\x18");
        break;
      case Found::kAlignment:
        Input(part);
        repeatable_ = false;  // its glyphs are not the ones REP would repeat
        break;
      case Found::kModes:
        Input(all_but_last);
        GiveModesOneByOne(static_cast<unsigned char>(part.back()));
        break;
      case Found::kFullReset:
        // Repairs LibvtermFault::kResetLeavesModes: the screen leaves the alternate screen and is
        // erased as a terminal's reset does, and mouse reporting ends in the default encoding.
        Input(part);
        Input("\x1b[?1047l\x1b[2J\x1b[?1000l\x1b[?1006l");
        out_.TerminalsOwnCursorShape();  // repairs LibvtermFault::kCursorShapeOwn
        break;
      case Found::kTerminalsOwnCursor:
        // Repairs LibvtermFault::kCursorShapeOwn.
        Input(part);
        out_.TerminalsOwnCursorShape();
        break;
      case Found::kTooManyParameters:   // repairs LibvtermFault::kTooManyParameters
      case Found::kDeviceControlStart:  // repairs LibvtermFault::kStatusRequestFormat
        // CAN instead of the last byte ends what came before it.
        Input(all_but_last);
        Input("\x18");
        break;
      case Found::kStrayControl: Input(all_but_last); break;  // LibvtermFault::kStringEscapeSplit
      case Found::kDiscard: break;
      case Found::kDeviceControlEnd: AnswerDeviceControl(); break;
      case Found::kEscapeAfterDeviceControl: Input("\x1b"); break;
    }
  }
}

// Repairs LibvtermFault::kOnlyFirstMode: the sequence libvterm holds is cancelled, and each mode
// given is set or reset by a sequence of its own.
void SequenceGuard::GiveModesOneByOne(unsigned char final) {
  std::string modes = "\x18";
  for (int i = 0; i < mode_count_; ++i) {
    if (modes_[i] == kMissing) continue;
    modes += leaders_ == 0 ? "\x1b[" : "\x1b[?";
    modes += std::to_string(modes_[i]);
    modes += static_cast<char>(final);
  }
  Input(modes);
}

// Repairs LibvtermFault::kStatusRequestFormat: status requests (DECRQSS) reach libvterm whole
// and clean, and only those it answers: SGR, the scroll region, the side margins, the cursor
// shape and character protection. Any other is answered as one the terminal does not know; other
// DCS strings mean nothing to libvterm.
void SequenceGuard::AnswerDeviceControl() {
  static constexpr std::string_view kAnswered[] = {"$qm", "$qr", "$qs", "$q q", "$q\"q"};
  const std::string_view request(device_control_.data(), device_control_size_);
  if (std::find(std::begin(kAnswered), std::end(kAnswered), request) != std::end(kAnswered)) {
    Input("\x1bP" + std::string(request) + "\x1b\\");
  } else if (request.starts_with("$q")) {
    out_.ToShell("\x1bP0$r\x1b\\");
  }
}

// Repairs LibvtermFault::kTextArrayOverrun: every write ends with a NUL, which libvterm's parser
// passes over, so that its text handler has room for the character broken UTF-8 adds. Repairs
// LibvtermFault::kStringEscapeSplit: an ESC inside a string goes in the same write as the byte
// after it; one at the end of a part waits for the next.
void SequenceGuard::Input(std::string_view part) {
  if (part.empty()) return;
  input_.clear();
  if (string_escape_held_) input_ += '\x1b';
  string_escape_held_ = part.back() == '\x1b' && state_ == State::kStringEscape;
  if (string_escape_held_) part.remove_suffix(1);
  input_ += part;
  input_ += '\0';
  out_.ToLibvterm(input_);
}

}  // namespace tambrix
