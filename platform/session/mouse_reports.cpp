/*
 * Turns a mouse button and its modifiers into xterm's report code, and writes one report in the
 * encoding the shell's program asked for. The caller builds the code from MouseButtonCode and
 * MouseModifierBits, adds the motion bit where it applies, and hands it to MouseReportBytes. That
 * function picks the numbered SGR or urxvt form, or the older byte forms, whose coordinates it
 * clamps.
 */
#include "platform/session/mouse_reports.h"

#include <algorithm>

#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr int kNoButton = 3;
constexpr int kFirstWheelButton = 4;
constexpr int kFirstExtraButton = 8;
constexpr int kWheelCodes = 64;
constexpr int kExtraCodes = 128;
constexpr int kModifierBits = 4 + 8 + 16;
constexpr int kOffset = 32;  // the older forms add 32 to every value, so none is a control
constexpr int kByteLimit = 255 - kOffset;
constexpr int kUtf8Limit = 2047 - kOffset;  // the largest two-byte UTF-8 character

// CSI, the intro, and the three values as decimal numbers (the coordinates from 1).
std::string NumberedReport(char intro, int code, int column, int row, char final) {
  std::string bytes = "\x1b[";
  if (intro != 0) bytes += intro;
  return bytes.append(std::to_string(code))
      .append(";")
      .append(std::to_string(column + 1))
      .append(";")
      .append(std::to_string(row + 1))
      .append(1, final);
}

}  // namespace

int MouseButtonCode(std::uint8_t button) {
  if (button >= kFirstExtraButton) return kExtraCodes + button - kFirstExtraButton;
  if (button >= kFirstWheelButton) return kWheelCodes + button - kFirstWheelButton;
  // Button 0 means none held and gives code 3; buttons 1 to 3 give 0 to 2, so button 2 is code 1.
  return button == 0 ? kNoButton : button - 1;
}

int MouseModifierBits(std::uint8_t mods) { return (mods & (mod::kShift | mod::kAlt | mod::kCtrl)) << 2; }

std::string MouseReportBytes(MouseEncoding encoding, int code, int column, int row, bool released) {
  if (NamesReleasedButton(encoding)) {
    return NumberedReport('<', code, column, row, released ? 'm' : 'M');
  }
  // The older forms cannot name the released button: only the modifier bits survive, so a Ctrl
  // release of button 1 (code 16) becomes 19.
  if (released) code = kNoButton | (code & kModifierBits);
  if (encoding == MouseEncoding::kUrxvt) return NumberedReport(0, code + kOffset, column, row, 'M');
  std::string bytes = "\x1b[M";
  if (encoding == MouseEncoding::kUtf8) {
    // Each value plus 32 must fit a two-byte UTF-8 character, so column 3000 is sent as 2015 + 32
    // = 2047.
    for (const int value : {code, std::min(column + 1, kUtf8Limit), std::min(row + 1, kUtf8Limit)}) {
      AppendUtf8(bytes, static_cast<char32_t>(value + kOffset));
    }
    return bytes;
  }
  // Column 300 is sent as 223 + 32 = 255, the largest single byte.
  for (const int value : {code, std::min(column + 1, kByteLimit), std::min(row + 1, kByteLimit)}) {
    bytes += static_cast<char>(value + kOffset);
  }
  return bytes;
}

}  // namespace tambrix
