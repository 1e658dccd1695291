#include "platform/terminal/sgr.h"

#include <charconv>

namespace tambrix {
namespace {

// SGR parameters of a colour; `base` is 30 for the foreground, 40 for the background.
void AppendColour(std::string& out, const Colour& colour, int base) {
  switch (colour.kind) {
    case Colour::kDefault: AppendNumber(out, base + 9); break;
    case Colour::kIndexed:
      if (colour.red < 8) {
        AppendNumber(out, base + colour.red);
      } else if (colour.red < 16) {
        AppendNumber(out, base + 60 + colour.red - 8);
      } else {
        AppendNumber(out, base + 8);
        out += ";5;";
        AppendNumber(out, colour.red);
      }
      break;
    default:
      AppendNumber(out, base + 8);
      for (const int channel :
           {2, static_cast<int>(colour.red), static_cast<int>(colour.green), static_cast<int>(colour.blue)}) {
        out += ';';
        AppendNumber(out, channel);
      }
      break;
  }
}

// How many SGR parameters AppendColour writes for a colour.
int ColourParameters(const Colour& colour) {
  switch (colour.kind) {
    case Colour::kDefault: return 1;
    case Colour::kIndexed: return colour.red < 16 ? 1 : 3;
    default: return 5;
  }
}

}  // namespace

void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendSgr(const CellStyle& from_style, const CellStyle& to, bool reset, std::string& out) {
  const CellStyle from = reset ? CellStyle{} : from_style;
  const std::size_t start = out.size();
  constexpr int kMaxParameters = 16;
  int parameters = 0;
  const auto group = [&](int count) {
    if (parameters + count > kMaxParameters) {
      out += "m\x1b[";
      parameters = 0;
    } else if (parameters > 0) {
      out += ';';
    }
    parameters += count;
  };
  out += "\x1b[";
  if (reset) {
    group(1);
    out += '0';
  }
  // Bold and dim end together (SGR 22): where one of them goes, the other is set again if it stays.
  constexpr std::uint8_t kIntensity = CellStyle::kBold | CellStyle::kDim;
  std::uint8_t had = from.flags;
  if ((had & kIntensity & ~to.flags) != 0) {
    group(1);
    AppendNumber(out, 22);
    had = static_cast<std::uint8_t>(had & ~kIntensity);
  }
  // Each flag with its SGR numbers on and off.
  static constexpr struct {
    std::uint8_t flag;
    int on;
    int off;
  } kFlags[] = {
      {CellStyle::kBold, 1, 22},   {CellStyle::kDim, 2, 22},     {CellStyle::kItalic, 3, 23},
      {CellStyle::kBlink, 5, 25},  {CellStyle::kReverse, 7, 27}, {CellStyle::kConceal, 8, 28},
      {CellStyle::kStrike, 9, 29},
  };
  for (const auto& [flag, on, off] : kFlags) {
    if ((to.flags & flag) != (had & flag)) {
      group(1);
      AppendNumber(out, (to.flags & flag) ? on : off);
    }
  }
  if (to.underline != from.underline) {
    group(to.underline <= 1 ? 1 : 2);
    if (to.underline <= 1) {
      AppendNumber(out, to.underline == 0 ? 24 : 4);
    } else {
      out += "4:";
      AppendNumber(out, to.underline);
    }
  }
  if (to.foreground != from.foreground) {
    group(ColourParameters(to.foreground));
    AppendColour(out, to.foreground, 30);
  }
  if (to.background != from.background) {
    group(ColourParameters(to.background));
    AppendColour(out, to.background, 40);
  }
  // No change at all is no sequence: an empty one would be a reset.
  if (parameters == 0) {
    out.resize(start);
    return;
  }
  out += 'm';
}

}  // namespace tambrix
