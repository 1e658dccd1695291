#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::string_view kPasteEndBytes = "\x1b[201~";
// The start of the terminal's answer to a status request (DECRQSS) after ESC P: a digit, then
// "$r". Only this DCS is taken as a report, so that Alt+Shift+P followed by other keys stays
// keys; the string runs to ST (ESC \).
constexpr std::string_view kStatusAnswerDigits = "01";
constexpr std::string_view kStatusAnswerMark = "$r";
constexpr std::string_view kStringTerminator = "\x1b\\";
// The answer to a colour question (OSC 10 or 11, the default foreground or background): ESC ] 1,
// a digit of these, ';', the colour, and ST or BEL.
constexpr std::string_view kColourAnswerStart = "\x1b]1";
constexpr std::string_view kColourAnswerDigits = "01";
// xterm without modifyOtherKeys sends Ctrl+Alt+Space as NUL with the eighth bit set for Alt,
// which arrives UTF-8 encoded as U+0080, a C1 control that no other key types.
constexpr char32_t kEightBitCtrlAltSpace = 0x80;
constexpr int kPasteStartNumber = 200;
constexpr int kPasteEndNumber = 201;
constexpr int kModifyOtherKeysNumber = 27;

struct NumberedKey {
  int code;
  Key key;
};

struct LetterKey {
  char code;
  Key key;
};

// CSI number ~ (xterm, VT220, rxvt).
constexpr std::array kTildeKeys = {
    NumberedKey{1, Key::kHome}, NumberedKey{2, Key::kInsert}, NumberedKey{3, Key::kDelete},
    NumberedKey{4, Key::kEnd},  NumberedKey{5, Key::kPageUp}, NumberedKey{6, Key::kPageDown},
    NumberedKey{7, Key::kHome}, NumberedKey{8, Key::kEnd},    NumberedKey{11, Key::kF1},
    NumberedKey{12, Key::kF2},  NumberedKey{13, Key::kF3},    NumberedKey{14, Key::kF4},
    NumberedKey{15, Key::kF5},  NumberedKey{17, Key::kF6},    NumberedKey{18, Key::kF7},
    NumberedKey{19, Key::kF8},  NumberedKey{20, Key::kF9},    NumberedKey{21, Key::kF10},
    NumberedKey{23, Key::kF11}, NumberedKey{24, Key::kF12},
};

// CSI [1;mods] letter.
constexpr std::array kCsiLetterKeys = {
    LetterKey{'A', Key::kUp},   LetterKey{'B', Key::kDown},    LetterKey{'C', Key::kRight},
    LetterKey{'D', Key::kLeft}, LetterKey{'E', Key::kKpBegin}, LetterKey{'F', Key::kEnd},
    LetterKey{'H', Key::kHome}, LetterKey{'P', Key::kF1},      LetterKey{'Q', Key::kF2},
    LetterKey{'R', Key::kF3},   LetterKey{'S', Key::kF4},
};

// SS3 letter: the keys of CSI letter in application cursor mode, and the application keypad.
constexpr std::array kSs3KeypadKeys = {
    LetterKey{'M', Key::kKpEnter},   LetterKey{'X', Key::kKpEqual},  LetterKey{'j', Key::kKpMultiply},
    LetterKey{'k', Key::kKpPlus},    LetterKey{'l', Key::kKpComma},  LetterKey{'m', Key::kKpMinus},
    LetterKey{'n', Key::kKpDecimal}, LetterKey{'o', Key::kKpDivide}, LetterKey{'p', Key::kKp0},
    LetterKey{'q', Key::kKp1},       LetterKey{'r', Key::kKp2},      LetterKey{'s', Key::kKp3},
    LetterKey{'t', Key::kKp4},       LetterKey{'u', Key::kKp5},      LetterKey{'v', Key::kKp6},
    LetterKey{'w', Key::kKp7},       LetterKey{'x', Key::kKp8},      LetterKey{'y', Key::kKp9},
};

// rxvt's modified cursor keys: CSI a-d with Shift, SS3 a-d with Ctrl.
constexpr std::array kRxvtArrowKeys = {
    LetterKey{'a', Key::kUp},
    LetterKey{'b', Key::kDown},
    LetterKey{'c', Key::kRight},
    LetterKey{'d', Key::kLeft},
};

// Key codes of CSI code u (kitty) and CSI 27;mods;code ~ (modifyOtherKeys) that are not
// characters. Kitty's other private-use codes (F13 and up, media keys, Super, ...) are keys we
// have no use for.
constexpr std::array kCodeKeys = {
    NumberedKey{9, Key::kTab},           NumberedKey{13, Key::kEnter},
    NumberedKey{27, Key::kEscape},       NumberedKey{127, Key::kBackspace},
    NumberedKey{57358, Key::kCapsLock},  NumberedKey{57359, Key::kScrollLock},
    NumberedKey{57360, Key::kNumLock},   NumberedKey{57399, Key::kKp0},
    NumberedKey{57400, Key::kKp1},       NumberedKey{57401, Key::kKp2},
    NumberedKey{57402, Key::kKp3},       NumberedKey{57403, Key::kKp4},
    NumberedKey{57404, Key::kKp5},       NumberedKey{57405, Key::kKp6},
    NumberedKey{57406, Key::kKp7},       NumberedKey{57407, Key::kKp8},
    NumberedKey{57408, Key::kKp9},       NumberedKey{57409, Key::kKpDecimal},
    NumberedKey{57410, Key::kKpDivide},  NumberedKey{57411, Key::kKpMultiply},
    NumberedKey{57412, Key::kKpMinus},   NumberedKey{57413, Key::kKpPlus},
    NumberedKey{57414, Key::kKpEnter},   NumberedKey{57415, Key::kKpEqual},
    NumberedKey{57416, Key::kKpComma},   NumberedKey{57417, Key::kLeft},
    NumberedKey{57418, Key::kRight},     NumberedKey{57419, Key::kUp},
    NumberedKey{57420, Key::kDown},      NumberedKey{57421, Key::kPageUp},
    NumberedKey{57422, Key::kPageDown},  NumberedKey{57423, Key::kHome},
    NumberedKey{57424, Key::kEnd},       NumberedKey{57425, Key::kInsert},
    NumberedKey{57426, Key::kDelete},    NumberedKey{57427, Key::kKpBegin},
    NumberedKey{57441, Key::kLeftShift}, NumberedKey{57442, Key::kLeftCtrl},
    NumberedKey{57443, Key::kLeftAlt},   NumberedKey{57447, Key::kRightShift},
    NumberedKey{57448, Key::kRightCtrl}, NumberedKey{57449, Key::kRightAlt},
    NumberedKey{57453, Key::kAltGr},
};

template <typename Table, typename Code>
std::optional<Key> Lookup(const Table& table, Code code) {
  for (const auto& entry : table) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

KeyEvent NamedKey(Key key, std::uint8_t mods = 0, EventKind kind = EventKind::kPress) {
  KeyEvent e;
  e.kind = kind;
  e.key = key;
  e.mods = mods;
  return e;
}

KeyEvent CharKey(char32_t ch, std::uint8_t mods = 0, EventKind kind = EventKind::kPress) {
  KeyEvent e;
  e.kind = kind;
  e.ch = ch;
  e.mods = mods;
  return e;
}

KeyEvent Marker(EventKind kind, std::string_view text = {}) {
  KeyEvent e;
  e.kind = kind;
  e.text = text;
  return e;
}

// Pasted text is its own bytes.
KeyEvent Pasted(std::string_view text) {
  KeyEvent e = Marker(EventKind::kPaste, text);
  e.bytes = text;
  return e;
}

bool IsKey(const KeyEvent& e) {
  return e.kind == EventKind::kPress || e.kind == EventKind::kRepeat || e.kind == EventKind::kRelease;
}

void AddMods(std::vector<KeyEvent>& out, std::size_t first, std::uint8_t mods) {
  for (std::size_t i = first; i < out.size(); ++i) {
    if (IsKey(out[i])) out[i].mods |= mods;
  }
}

// Ctrl+Alt+Space, whatever Shift and the lock keys do: legacy ESC NUL, kitty CSI 32;7u,
// modifyOtherKeys CSI 27;7;32~ (the eight-bit form is taken where it is decoded).
bool IsHotKeyChord(const KeyEvent& e) {
  constexpr std::uint8_t kChord = mod::kCtrl | mod::kAlt;
  constexpr std::uint8_t kOthers = mod::kSuper | mod::kHyper | mod::kMeta;
  return IsKey(e) && e.key == Key::kChar && (e.ch == U' ' || e.base == U' ') && (e.mods & kChord) == kChord &&
         (e.mods & kOthers) == 0;
}

// The chord's press becomes the hot key; its repeats and release are swallowed with it.
void TakeHotKeyChords(std::vector<KeyEvent>& out, std::size_t first) {
  for (std::size_t i = first; i < out.size();) {
    if (!IsHotKeyChord(out[i])) {
      ++i;
    } else if (out[i].kind == EventKind::kPress) {
      out[i] = Marker(EventKind::kHotKeyChord);
      ++i;
    } else {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::uint8_t ModsOf(int parameter) {
  return parameter > 1 ? static_cast<std::uint8_t>((parameter - 1) & 0xFF) : 0;
}

EventKind KindOf(int event_type) {
  if (event_type == 2) return EventKind::kRepeat;
  if (event_type == 3) return EventKind::kRelease;
  return EventKind::kPress;
}

bool IsTextChar(int code) {
  return code >= 0x20 && code <= 0x10FFFF && code != 0x7F && !(code >= 0x80 && code < 0xA0) &&
         !(code >= 0xD800 && code < 0xE000);
}

bool IsPrivateUse(int code) { return code >= 0xE000 && code <= 0xF8FF; }

// Bytes at the end of `text` that may be the start of the paste's end marker.
std::size_t HeldPasteEndPrefix(std::string_view text) {
  for (std::size_t k = std::min(kPasteEndBytes.size() - 1, text.size()); k > 0; --k) {
    if (text.ends_with(kPasteEndBytes.substr(0, k))) return k;
  }
  return 0;
}

// rxvt ends its Shift-modified editing keys with '$', an intermediate byte: CSI 3 $.
bool IsRxvtDollarKey(std::string_view seq) {
  if (seq.size() < 4 || seq.back() != '$') return false;
  return std::all_of(seq.begin() + 2, seq.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// Parameters of a CSI sequence: fields split by ';', sub-fields by ':'.
class CsiParams {
 public:
  // False when the text is not made of digits and separators alone.
  bool Parse(std::string_view text) {
    constexpr int kCap = 0x110000;  // above every key code and code point
    fields_.assign(1, {-1});
    for (char c : text) {
      if (c == ';') {
        fields_.push_back({-1});
      } else if (c == ':') {
        fields_.back().push_back(-1);
      } else if (c >= '0' && c <= '9') {
        int& v = fields_.back().back();
        v = std::min((v < 0 ? 0 : v) * 10 + (c - '0'), kCap);
      } else {
        return false;
      }
    }
    return true;
  }

  // A sub-field's value; `fallback` where it is missing or empty.
  int Get(std::size_t field, std::size_t sub, int fallback) const {
    if (field >= fields_.size() || sub >= fields_[field].size()) return fallback;
    const int v = fields_[field][sub];
    return v < 0 ? fallback : v;
  }

  std::size_t SubCount(std::size_t field) const { return field < fields_.size() ? fields_[field].size() : 0; }
  std::size_t FieldCount() const { return fields_.size(); }

 private:
  std::vector<std::vector<int>> fields_;
};

// A mouse report: `code` holds the button in its two low bits (3: a release in the older form,
// or motion with no button), 64 marks the wheel and 128 the extra buttons; Shift adds 4, Alt 8,
// Ctrl 16 and motion 32. `column` and `row` count from 1; `released` is the SGR form's release.
KeyEvent MouseEvent(int code, int column, int row, bool released) {
  constexpr int kLow = 3;
  constexpr int kMotion = 32;
  constexpr int kWheel = 64;
  constexpr int kExtra = 128;
  KeyEvent e = Marker(EventKind::kMouse);
  e.mods = static_cast<std::uint8_t>((code >> 2) & (mod::kShift | mod::kAlt | mod::kCtrl));
  const int low = code & kLow;
  const bool no_button = (code & (kWheel | kExtra)) == 0 && low == kLow;
  int first_button = 1;
  if (code & kExtra) {
    first_button = 8;
  } else if (code & kWheel) {
    first_button = 4;
  }
  e.mouse.button = static_cast<std::uint8_t>(no_button ? 0 : first_button + low);
  if (code & kMotion) {
    e.mouse.action = MouseAction::kMotion;
  } else if (released || no_button) {
    e.mouse.action = MouseAction::kRelease;
  }
  e.mouse.column = std::max(column - 1, 0);
  e.mouse.row = std::max(row - 1, 0);
  return e;
}

// A key given by a code (kitty's key code, or the character of modifyOtherKeys). `shifted` and
// `base` are kitty's alternate keys (0 when not given); `text` its associated text.
void EmitCodeKey(int code, int shifted, int base, std::uint8_t mods, EventKind kind, const CsiParams* text,
                 std::vector<KeyEvent>& out) {
  if (const auto key = Lookup(kCodeKeys, code)) {
    out.push_back(NamedKey(*key, mods, kind));
    return;
  }
  if (IsPrivateUse(code)) return;
  const std::size_t text_count = text ? text->SubCount(2) : 0;
  const int first_text = text_count ? text->Get(2, 0, 0) : 0;
  if (kind != EventKind::kRelease && IsTextChar(first_text)) {
    for (std::size_t i = 0; i < text_count; ++i) {
      const int ch = text->Get(2, i, 0);
      if (!IsTextChar(ch)) continue;
      KeyEvent e = CharKey(static_cast<char32_t>(ch), mods, kind);
      if (text_count == 1) e.base = static_cast<char32_t>(base);
      out.push_back(e);
    }
    return;
  }
  if (!IsTextChar(code)) return;
  char32_t ch = static_cast<char32_t>(code);
  if ((mods & mod::kShift) && IsTextChar(shifted)) {
    ch = static_cast<char32_t>(shifted);
  } else if (ch >= U'a' && ch <= U'z' && (((mods & mod::kShift) != 0) != ((mods & mod::kCapsLock) != 0))) {
    ch = ch - U'a' + U'A';  // the terminal left out the shifted key; Latin letters are safe to guess
  }
  KeyEvent e = CharKey(ch, mods, kind);
  e.base = static_cast<char32_t>(base);
  out.push_back(e);
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t erase, int escape_timeout_ms)
    : erase_(erase == 0x08 ? 0x08 : 0x7F), escape_timeout_ms_(escape_timeout_ms) {}

std::vector<KeyEvent> KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  std::vector<KeyEvent> out = Expire(now_ms);
  const bool was_waiting = !pending_.empty();
  pending_.append(bytes);
  const std::size_t used = Process(false, out);
  if (!was_waiting || used > 0) pending_since_ = now_ms;
  return out;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (pending_.empty() || in_paste_) return std::nullopt;
  return pending_since_ + escape_timeout_ms_;
}

std::vector<KeyEvent> KeyDecoder::Expire(std::int64_t now_ms) {
  std::vector<KeyEvent> out;
  const auto deadline = Deadline();
  if (deadline && now_ms >= *deadline) Process(true, out);
  return out;
}

// Decodes the held bytes; with `final`, nothing more will complete them. Returns the bytes used.
std::size_t KeyDecoder::Process(bool final, std::vector<KeyEvent>& out) {
  const std::string_view in = pending_;
  std::size_t pos = 0;
  while (pos < in.size()) {
    std::size_t used = 0;
    if (in_paste_) {
      used = PasteBytes(in.substr(pos), out);
    } else {
      const std::size_t first = out.size();
      used = DecodeOne(in.substr(pos), final, out);
      TakeHotKeyChords(out, first);
      if (out.size() > first) out[first].bytes = in.substr(pos, used);
    }
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
  return pos;
}

// Pasted bytes go out as they come, so a paste of any size holds back no more than a possible
// start of the end marker or of a UTF-8 character.
std::size_t KeyDecoder::PasteBytes(std::string_view in, std::vector<KeyEvent>& out) {
  const std::size_t end = in.find(kPasteEndBytes);
  if (end != std::string_view::npos) {
    if (end > 0) out.push_back(Pasted(in.substr(0, end)));
    out.push_back(Marker(EventKind::kPasteEnd));
    out.back().bytes = kPasteEndBytes;
    in_paste_ = false;
    return end + kPasteEndBytes.size();
  }
  const std::size_t held = std::max(HeldPasteEndPrefix(in), IncompleteUtf8Tail(in));
  const std::size_t take = in.size() - held;
  if (take > 0) out.push_back(Pasted(in.substr(0, take)));
  return take;
}

// Decodes the key at the front of `in`. Returns the bytes it took, or 0 when they may be the
// start of a longer sequence and more bytes are to come (never with `final`).
std::size_t KeyDecoder::DecodeOne(std::string_view in, bool final, std::vector<KeyEvent>& out) {
  const auto byte = static_cast<std::uint8_t>(in[0]);
  if (byte == kEsc) return DecodeEscape(in, final, out);
  if (byte < 0x20 || byte == 0x7F) {
    out.push_back(ControlKey(byte));
    return 1;
  }
  const Utf8Char decoded = DecodeUtf8(in, final);
  if (decoded.length == 0) return 0;
  out.push_back(decoded.ch == kEightBitCtrlAltSpace ? CharKey(U' ', mod::kCtrl | mod::kAlt)
                                                    : CharKey(decoded.ch));
  return decoded.length;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view in, bool final, std::vector<KeyEvent>& out) {
  if (in.size() == 1) {
    if (!final) return 0;
    out.push_back(NamedKey(Key::kEscape));
    return 1;
  }
  const char next = in[1];
  if (next == '[') return DecodeCsi(in, final, out);
  if (next == 'P') {
    if (const std::optional<std::size_t> used = DecodeStatusAnswer(in, final, out)) return *used;
  }
  if (next == ']') {
    if (const std::optional<std::size_t> used = DecodeColourAnswer(in, final, out)) return *used;
  }
  if (next == 'O') {
    if (in.size() == 2 && !final) return 0;
    std::optional<Key> key;
    std::uint8_t mods = 0;
    if (in.size() > 2) {
      key = Lookup(kCsiLetterKeys, in[2]);
      if (!key) key = Lookup(kSs3KeypadKeys, in[2]);
      if (!key && (key = Lookup(kRxvtArrowKeys, in[2]))) mods = mod::kCtrl;
    }
    if (key) {
      out.push_back(NamedKey(*key, mods));
      return 3;
    }
    out.push_back(CharKey(U'O', mod::kAlt));
    return 2;
  }
  if (next == static_cast<char>(kEsc)) {
    // rxvt puts ESC in front of a whole sequence for Alt: ESC ESC [ A is Alt+Up.
    if (in.size() > 2 && (in[2] == '[' || in[2] == 'O')) {
      const std::size_t first = out.size();
      const std::size_t used = DecodeEscape(in.substr(1), false, out);
      if (used > 0) {
        AddMods(out, first, mod::kAlt);
        return used + 1;
      }
      if (!final) return 0;
      out.push_back(NamedKey(Key::kEscape));
      return 1;
    }
    if (in.size() == 2 && !final) return 0;
    out.push_back(NamedKey(Key::kEscape, mod::kAlt));
    return 2;
  }
  const std::size_t first = out.size();
  const std::size_t used = DecodeOne(in.substr(1), final, out);
  if (used == 0) return 0;
  AddMods(out, first, mod::kAlt);
  return used + 1;
}

std::size_t KeyDecoder::DecodeCsi(std::string_view in, bool final, std::vector<KeyEvent>& out) {
  if (in.size() > 2 && in[2] == 'M') return DecodeOlderMouse(in, final, out);
  if (in.size() > 2 && in[2] == '[') return DecodeConsoleFunctionKey(in, final, out);
  for (std::size_t i = 2; i < in.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(in[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      InterpretCsi(in.substr(0, i + 1), out);
      return i + 1;
    }
    if (byte < 0x20 || byte > 0x7E) {
      in = in.substr(0, i);
      final = true;  // cut short by a byte that cannot be part of it
      break;
    }
    if (i >= kMaxSequence) return i;
  }
  if (!final) return 0;
  if (IsRxvtDollarKey(in)) {
    InterpretCsi(in, out);
    return in.size();
  }
  // Not a sequence after all: the user typed Alt+[ and whatever follows is keys of its own.
  out.push_back(CharKey(U'[', mod::kAlt));
  return 2;
}

// ESC [ [ A to E: the Linux console's F1 to F5. Anything else after ESC [ [ is Alt+[ and the
// keys typed after it.
std::size_t KeyDecoder::DecodeConsoleFunctionKey(std::string_view in, bool final,
                                                 std::vector<KeyEvent>& out) {
  constexpr std::size_t kLength = 4;
  if (in.size() < kLength && !final) return 0;
  if (in.size() >= kLength && in[3] >= 'A' && in[3] <= 'E') {
    out.push_back(NamedKey(static_cast<Key>(static_cast<int>(Key::kF1) + (in[3] - 'A'))));
    return kLength;
  }
  out.push_back(CharKey(U'[', mod::kAlt));
  return 2;
}

// ESC [ M b x y: the older mouse report, where each of the three values is one byte, 32 more than
// the value. Cut short for good, the three bytes ESC [ M are dropped as an unknown report.
std::size_t KeyDecoder::DecodeOlderMouse(std::string_view in, bool final, std::vector<KeyEvent>& out) {
  constexpr std::size_t kLength = 6;
  constexpr std::size_t kIntroducer = 3;
  constexpr int kOffset = 32;
  if (in.size() < kLength) {
    if (!final) return 0;
    out.push_back(Marker(EventKind::kReport, in.substr(0, kIntroducer)));
    return kIntroducer;
  }
  const auto value = [&](std::size_t at) { return static_cast<std::uint8_t>(in[at]) - kOffset; };
  out.push_back(MouseEvent(value(3), value(4), value(5), false));
  return kLength;
}

// ESC P digit $ r ... ST: the answer to a status request, as a report. Nothing when the bytes are
// not one (ESC P is then Alt+P); 0 when they may still become one.
std::optional<std::size_t> KeyDecoder::DecodeStatusAnswer(std::string_view in, bool final,
                                                          std::vector<KeyEvent>& out) {
  const auto fits = [&](std::size_t at, std::string_view allowed) {
    return at >= in.size() || allowed.find(in[at]) != std::string_view::npos;
  };
  if (!fits(2, kStatusAnswerDigits) || !fits(3, kStatusAnswerMark.substr(0, 1)) ||
      !fits(4, kStatusAnswerMark.substr(1, 1))) {
    return std::nullopt;
  }
  const std::size_t end = in.find(kStringTerminator, 2);
  if (end != std::string_view::npos) {
    out.push_back(Marker(EventKind::kReport, in.substr(0, end + kStringTerminator.size())));
    return end + kStringTerminator.size();
  }
  if (in.size() > kMaxSequence) return kMaxSequence;  // not an answer we asked for: dropped
  if (final) return std::nullopt;
  return 0;
}

// Anything else after ESC ] is Alt+] and what was typed after it.
std::optional<std::size_t> KeyDecoder::DecodeColourAnswer(std::string_view in, bool final,
                                                          std::vector<KeyEvent>& out) {
  const auto fits = [&](std::size_t at, std::string_view allowed) {
    return at >= in.size() || allowed.find(in[at]) != std::string_view::npos;
  };
  if (!fits(2, kColourAnswerStart.substr(2)) || !fits(3, kColourAnswerDigits) || !fits(4, ";")) {
    return std::nullopt;
  }
  const std::size_t bell = in.find('\a', 2);
  const std::size_t st = in.find(kStringTerminator, 2);
  const std::size_t end = std::min(bell == std::string_view::npos ? bell : bell + 1,
                                   st == std::string_view::npos ? st : st + kStringTerminator.size());
  if (end != std::string_view::npos) {
    out.push_back(Marker(EventKind::kReport, in.substr(0, end)));
    return end;
  }
  if (in.size() > kMaxSequence) return kMaxSequence;  // not an answer we asked for: dropped
  if (final) return std::nullopt;
  return 0;
}

void KeyDecoder::InterpretCsi(std::string_view seq, std::vector<KeyEvent>& out) {
  const char final_byte = seq.back();
  std::string_view body = seq.substr(2, seq.size() - 3);
  char marker = 0;
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    marker = body[0];
    body.remove_prefix(1);
  }
  bool intermediates = false;
  while (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2F) {
    intermediates = true;
    body.remove_suffix(1);
  }
  CsiParams p;
  const bool numeric = p.Parse(body);
  if (marker == '?' && final_byte == 'u' && !intermediates && numeric) {
    KeyEvent e = Marker(EventKind::kKeyboardFlags);
    e.value = p.Get(0, 0, 0);
    kitty_all_keys_ = (e.value & 8) != 0;
    out.push_back(e);
    return;
  }
  if (marker == '<' && (final_byte == 'M' || final_byte == 'm') && !intermediates && numeric) {
    out.push_back(MouseEvent(p.Get(0, 0, 0), p.Get(1, 0, 1), p.Get(2, 0, 1), final_byte == 'm'));
    return;
  }
  if (marker == '?' && final_byte == 'c') expect_cursor_report_ = false;  // it would have come first
  if (marker != 0 || intermediates || !numeric) {
    out.push_back(Marker(EventKind::kReport, seq));
    return;
  }
  if (final_byte == 'R' && expect_cursor_report_ && p.FieldCount() == 2) {
    // On row 1 the answer reads as F3 with modifiers (CSI 1 ; mods R): while it is awaited, it
    // is the answer.
    expect_cursor_report_ = false;
    out.push_back(Marker(EventKind::kReport, seq));
    return;
  }

  const std::size_t first = out.size();
  const int number = p.Get(0, 0, -1);
  const std::uint8_t mods = ModsOf(p.Get(1, 0, 1));
  const EventKind kind = KindOf(p.Get(1, 1, 1));
  std::optional<Key> key;
  switch (final_byte) {
    case 'u': EmitCodeKey(number, p.Get(0, 1, 0), p.Get(0, 2, number), mods, kind, &p, out); break;
    case '~':
      if (number == kPasteStartNumber) {
        in_paste_ = true;
        out.push_back(Marker(EventKind::kPasteStart));
      } else if (number == kModifyOtherKeysNumber) {
        const int code = p.Get(2, 0, -1);
        EmitCodeKey(code == 0x08 ? 0x7F : code, 0, 0, mods, EventKind::kPress, nullptr, out);
      } else if ((key = Lookup(kTildeKeys, number))) {
        out.push_back(NamedKey(*key, mods, kind));
      } else if (IsPrivateUse(number)) {
        EmitCodeKey(number, 0, 0, mods, kind, nullptr, out);
      } else if (number != kPasteEndNumber) {
        // No answer to our questions ends in '~': this is a key we have no name for.
        out.push_back(Marker(EventKind::kUnnamedKey));
      }
      break;
    case '$':
    case '^':
    case '@': {
      // rxvt: the editing and function keys with Shift ($), Ctrl (^) or both (@).
      const std::uint8_t rxvt_mods = final_byte == '$'   ? mod::kShift
                                     : final_byte == '^' ? mod::kCtrl
                                                         : mod::kCtrl | mod::kShift;
      if ((key = Lookup(kTildeKeys, number))) {
        out.push_back(NamedKey(*key, rxvt_mods));
      } else {
        out.push_back(Marker(EventKind::kReport, seq));
      }
      break;
    }
    case 'Z': out.push_back(NamedKey(Key::kTab, mods | mod::kShift, kind)); break;
    case 'I':
    case 'O':
      if (body.empty()) {
        out.push_back(Marker(final_byte == 'I' ? EventKind::kFocusIn : EventKind::kFocusOut));
      } else {
        out.push_back(Marker(EventKind::kReport, seq));
      }
      break;
    default:
      if (body.empty() && (key = Lookup(kRxvtArrowKeys, final_byte))) {
        out.push_back(NamedKey(*key, mod::kShift));
      } else if (number <= 1 && (key = Lookup(kCsiLetterKeys, final_byte))) {
        out.push_back(NamedKey(*key, mods, kind));
      } else if (final_byte == 'R') {
        out.push_back(Marker(EventKind::kReport, seq));  // a cursor position report
      } else {
        // None of our questions is answered so: a key sent as an editing function (st's Insert
        // is CSI 4 h).
        out.push_back(Marker(EventKind::kUnnamedKey));
      }
  }
  if (kitty_all_keys_) {
    for (std::size_t i = first; i < out.size(); ++i) out[i].mods_complete = IsKey(out[i]);
  }
}

KeyEvent KeyDecoder::ControlKey(std::uint8_t byte) const {
  if (byte == erase_) return NamedKey(Key::kBackspace);
  if (byte == 0x08 || byte == 0x7F) return NamedKey(Key::kBackspace, mod::kCtrl);
  if (byte == 0x09) return NamedKey(Key::kTab);
  if (byte == 0x0D) return NamedKey(Key::kEnter);
  if (byte == 0x00) return CharKey(U' ', mod::kCtrl);
  if (byte <= 0x1A) return CharKey(U'a' + byte - 1, mod::kCtrl);  // 0Ah is Ctrl+J
  return CharKey(U"\\]^_"[byte - 0x1C], mod::kCtrl);
}

}  // namespace tambrix
