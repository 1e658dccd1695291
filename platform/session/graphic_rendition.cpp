#include "platform/session/graphic_rendition.h"

#include <algorithm>
#include <charconv>

#include "platform/terminal/sgr.h"

namespace tambrix {
namespace {

constexpr int kMaxParametersPerSgr = 16;

void SetFlag(CellStyle& pen, std::uint8_t flag, bool on) {
  pen.flags = static_cast<std::uint8_t>(on ? pen.flags | flag : pen.flags & ~flag);
}

// The parameters from `at` that belong to the colour whose selector (38, 48 or 58) is at `at`,
// and the colour, which stays default where they do not make one. ';' forms take the numbers
// that follow; ':' forms take their sub-parameters, with or without the colour space of 2.
int ColourGroup(const VtSequence& sgr, int at, Colour& colour) {
  const auto value = [&sgr](int index) { return index < sgr.count ? sgr.parameters[index].value : -1; };
  const bool colons = at + 1 < sgr.count && sgr.parameters[at + 1].sub;
  int length = 1;
  if (colons) {
    while (at + length < sgr.count && sgr.parameters[at + length].sub) ++length;
  }
  const int kind = value(at + 1);
  const auto component = [](int v) { return v >= 0 && v <= 255; };
  if (kind == 5) {
    if (!colons) length = 3;
    const int index = value(at + 2);
    if (length >= 3 && component(index)) colour = Colour::Indexed(index);
  } else if (kind == 2) {
    // ':' with six numbers holds a colour space before red, green and blue.
    const int red = colons && length >= 6 ? at + 3 : at + 2;
    if (!colons) length = 5;
    if (red + 2 < at + length && component(value(red)) && component(value(red + 1)) &&
        component(value(red + 2))) {
      colour = Colour{Colour::kRgb, static_cast<std::uint8_t>(value(red)),
                      static_cast<std::uint8_t>(value(red + 1)), static_cast<std::uint8_t>(value(red + 2))};
    }
  } else if (!colons) {
    length = 2;
  }
  return length;
}

// Applies the group of `length` parameters at `at`; false where Tambrix does not know it.
bool ApplyGroup(const VtSequence& sgr, int at, int length, CellStyle& pen) {
  const int value = std::max(sgr.parameters[at].value, 0);
  if (length > 1 && value != 4 && value != 38 && value != 48 && value != 58) return false;
  switch (value) {
    case 0: pen = CellStyle{}; return true;
    case 1: SetFlag(pen, CellStyle::kBold, true); return true;
    case 2: SetFlag(pen, CellStyle::kDim, true); return true;
    case 3: SetFlag(pen, CellStyle::kItalic, true); return true;
    case 4: {
      const int style = length > 1 ? sgr.parameters[at + 1].value : 1;
      if (length > 2 || style < 0 || style > 5) return false;
      pen.underline = static_cast<std::uint8_t>(style);
      return true;
    }
    case 5:
    case 6: SetFlag(pen, CellStyle::kBlink, true); return true;
    case 7: SetFlag(pen, CellStyle::kReverse, true); return true;
    case 8: SetFlag(pen, CellStyle::kConceal, true); return true;
    case 9: SetFlag(pen, CellStyle::kStrike, true); return true;
    case 21: pen.underline = 2; return true;
    case 22: SetFlag(pen, CellStyle::kBold | CellStyle::kDim, false); return true;
    case 23: SetFlag(pen, CellStyle::kItalic, false); return true;
    case 24: pen.underline = 0; return true;
    case 25: SetFlag(pen, CellStyle::kBlink, false); return true;
    case 27: SetFlag(pen, CellStyle::kReverse, false); return true;
    case 28: SetFlag(pen, CellStyle::kConceal, false); return true;
    case 29: SetFlag(pen, CellStyle::kStrike, false); return true;
    case 39: pen.foreground = Colour{}; return true;
    case 49: pen.background = Colour{}; return true;
    case 53:
    case 55:
    case 59: return true;
    default: break;
  }
  if (value >= 30 && value <= 37) pen.foreground = Colour::Indexed(value - 30);
  else if (value >= 40 && value <= 47) pen.background = Colour::Indexed(value - 40);
  else if (value >= 90 && value <= 97) pen.foreground = Colour::Indexed(value - 90 + 8);
  else if (value >= 100 && value <= 107) pen.background = Colour::Indexed(value - 100 + 8);
  else if (value == 38 || value == 48 || value == 58) {
    Colour colour{Colour::kDefault};
    ColourGroup(sgr, at, colour);
    if (colour.kind == Colour::kDefault) return false;
    if (value == 38) pen.foreground = colour;
    if (value == 48) pen.background = colour;
  } else {
    return false;
  }
  return true;
}

// The parameters of a group as they were parsed, written at `out` (room for six numbers of at
// most five digits and their separators); returns the end.
char* WriteGroup(const VtSequence& sgr, int at, int length, char* out) {
  for (int i = at; i < at + length; ++i) {
    if (i > at) *out++ = sgr.parameters[i].sub ? ':' : ';';
    if (sgr.parameters[i].value >= 0) out = std::to_chars(out, out + 5, sgr.parameters[i].value).ptr;
  }
  return out;
}

}  // namespace

void ApplyGraphicRendition(const VtSequence& sgr, CellStyle& pen, std::string& out) {
  if (sgr.count == 0) {
    pen = CellStyle{};
    out += "\x1b[m";
    return;
  }
  // Written into a buffer first: a coloured flood has an SGR a line.
  char buffer[kMaxVtParameters * 6 + 4 * kMaxVtParameters / kMaxParametersPerSgr + 8];
  char* end = buffer;
  int in_sequence = 0;
  for (int at = 0; at < sgr.count;) {
    int length = 1;
    const int value = sgr.parameters[at].value;
    if (value == 38 || value == 48 || value == 58) {
      Colour ignored;
      length = ColourGroup(sgr, at, ignored);
    } else {
      while (at + length < sgr.count && sgr.parameters[at + length].sub) ++length;
    }
    length = std::min(length, sgr.count - at);
    if (ApplyGroup(sgr, at, length, pen)) {
      if (in_sequence > 0 && in_sequence + length > kMaxParametersPerSgr) {
        *end++ = 'm';
        in_sequence = 0;
      }
      if (in_sequence == 0) {
        *end++ = '\x1b';
        *end++ = '[';
      } else {
        *end++ = ';';
      }
      end = WriteGroup(sgr, at, length, end);
      in_sequence += length;
    }
    at += length;
  }
  if (in_sequence > 0) *end++ = 'm';
  out.append(buffer, end);
}

void AppendPenParameters(const CellStyle& pen, std::string& out) {
  std::string sgr;
  AppendSgr(CellStyle{}, pen, true, sgr);
  // One or two sequences from AppendSgr: their parameters as one list.
  for (std::size_t at = 0; at < sgr.size(); ++at) {
    if (sgr.compare(at, 2, "\x1b[") == 0) {
      if (at > 0) out += ';';
      ++at;
    } else if (sgr[at] != 'm') {
      out += sgr[at];
    }
  }
}

}  // namespace tambrix
