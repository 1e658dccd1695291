/*
 * Builds and reads key strings, which are one character or a zero byte followed by a scan code.
 * Insert state and cursor shape are read from the machine's BIOS data bytes. The text helpers take
 * 1-based positions for deletion and 0-based ones for insertion. Case and comparison work on
 * unsigned bytes, so codes above 127 sort after ASCII.
 */
#include "toolkit/keys.h"

#include <algorithm>

#include "platform/bios_data.h"
#include "platform/keystroke.h"

namespace tambrix {

std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

std::string ExtendedKey(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

bool IsExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

// The byte is read as unsigned, so codes 128-255 stay positive; an empty key gives 0.
int KeyCode(std::string_view key) {
  if (key.empty()) return 0;
  return static_cast<std::uint8_t>(IsExtendedKey(key) ? key[1] : key[0]);
}

// Polls until a key is waiting, so the call blocks with no timeout.
std::string WaitKey(Toolkit& tk) {
  while (!tk.console().KeyWaiting()) {}
  return tk.console().ReadKey();
}

bool IsInsertOn(const Toolkit& tk) { return tk.pc.BiosByte(bios_data::kShiftFlags) & shift::kInsert; }

void SetInsertOn(Toolkit& tk) {
  tk.pc.SetBiosByte(bios_data::kShiftFlags, tk.pc.BiosByte(bios_data::kShiftFlags) | shift::kInsert);
}

// Only the low four bits of the start byte count; the end byte is taken whole.
int CursorStartLine(const Toolkit& tk) { return tk.pc.BiosByte(bios_data::kCursorStart) & 15; }
int CursorEndLine(const Toolkit& tk) { return tk.pc.BiosByte(bios_data::kCursorEnd); }

bool IsPrintable(std::string_view c) {
  if (c.empty()) return false;
  const auto code = static_cast<std::uint8_t>(c[0]);
  return code >= 32 && code <= 126;
}

// The whole string is compared, so "Q" and "QX" pass while "" and "[" fail; the accented capitals
// lie above 'Z' and fail as well.
bool IsLetter(std::string_view s) {
  const std::string upper = UpperCase(s);
  return CompareBytes(upper, "A") >= 0 && CompareBytes(upper, "Z") <= 0;
}

// ("abc", 2) gives "ac"; 0 or a position past the end returns s unchanged.
std::string DeleteCharAt(std::string_view s, int pos) {
  if (pos < 1 || pos > static_cast<int>(s.size())) return std::string(s);
  std::string out(s.substr(0, static_cast<std::size_t>(pos - 1)));
  out += s.substr(static_cast<std::size_t>(pos));
  return out;
}

// ("abc", "X", 1) gives "aXbc"; a negative pos inserts at the front and a large one appends.
std::string InsertTextAt(std::string_view s, std::string_view t, int pos) {
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(pos, 0)), s.size());
  std::string out(s.substr(0, at));
  out += t;
  out += s.substr(at);
  return out;
}

// For an empty or all-blank string npos + 1 wraps to 0, so the result is empty.
std::string WithoutTrailingBlanks(std::string_view s) {
  return std::string(s.substr(0, s.find_last_not_of(' ') + 1));
}

std::uint8_t UpperCase(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 32);
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0xA4: return 0xA5;  // ñ
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    default: return c;
  }
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(UpperCase(static_cast<std::uint8_t>(c)));
  return out;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<std::uint8_t>(a[i]);
    const auto y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace tambrix
