#pragma once

// What a tmux pane shows, read from `capture-pane -p -e -N` and `display -p`: rows of cells, each
// the glyph seen and the pen that colours it, so two panes compare by what a user sees rather
// than by the bytes tmux chose to write them with.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tambrix::e2e {

// One cell as seen: its character (or a combining mark, which tmux writes after its base) and
// the pen it was drawn with, in a canonical form.
struct PaneCell {
  std::string text;
  std::string pen;
  bool operator==(const PaneCell&) const = default;
};

// The pen that tmux's SGR sequences build up, one parameter at a time. tmux writes a change of
// pen as the difference from the last one, so a pen is only comparable once interpreted.
class CapturePen {
 public:
  void Apply(std::string_view parameters) {
    std::vector<std::string> list;
    for (std::size_t start = 0;;) {
      const std::size_t end = parameters.find(';', start);
      list.emplace_back(parameters.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string& p = list[i];
      if (p.empty() || p == "0") {
        settings_.clear();
      } else if ((p == "38" || p == "48" || p == "58") && i + 1 < list.size()) {
        const std::size_t count = list[i + 1] == "5" ? 2 : 4;  // 5;index or 2;r;g;b
        std::string colour = p;
        for (std::size_t k = 1; k <= count && i + 1 < list.size(); ++k) colour += ";" + list[++i];
        settings_[Slot(p)] = colour;
      } else if (p == "39" || p == "49" || p == "59") {
        settings_.erase(Slot(p));
      } else if (p == "22") {
        settings_.erase("1");
        settings_.erase("2");
      } else if (p.size() == 2 && p[0] == '2' && p[1] >= '3' && p[1] <= '9') {
        settings_.erase(std::string(1, p[1]));  // 23 ends 3, 24 ends 4, ...
      } else if (p == "55") {
        settings_.erase("53");
      } else if (p == "4:0") {
        settings_.erase("4");
      } else {
        settings_[Slot(p)] = p;
      }
    }
  }

  // The pen as it shows on a cell. On a blank only the background shows, unless the pen draws
  // lines or swaps the colours: a blank's foreground, weight or slant is not seen.
  std::string Canonical(bool blank) const {
    const bool drawn = settings_.contains("4") || settings_.contains("7") || settings_.contains("9") ||
                       settings_.contains("53");
    std::string pen;
    for (const auto& [slot, value] : settings_) {
      if (!blank || drawn || slot == "bg") pen += value + " ";
    }
    return pen;
  }

 private:
  // Colours share a slot per layer, attributes (and underline styles, 4:n) one each.
  static std::string Slot(const std::string& p) {
    const int number = std::atoi(p.c_str());
    if (p.starts_with("38") || p == "39" || (number >= 30 && number <= 37) || (number >= 90 && number <= 97))
      return "fg";
    if (p.starts_with("48") || p == "49" || (number >= 40 && number <= 47) ||
        (number >= 100 && number <= 107))
      return "bg";
    if (p.starts_with("58") || p == "59") return "underline colour";
    return p.substr(0, p.find(':'));
  }
  std::map<std::string, std::string> settings_;
};

// tmux marks cells drawn in the DEC line-drawing set by shifting out (SO) around their plain
// characters; the terminal shows them as these glyphs, for the characters from _ to ~.
inline std::string LineDrawingGlyph(char ch) {
  static constexpr std::string_view kGlyphs[] = {
      "\u00A0", "\u25C6", "\u2592", "\u2409", "\u240C", "\u240D", "\u240A", "\u00B0",
      "\u00B1", "\u2424", "\u240B", "\u2518", "\u2510", "\u250C", "\u2514", "\u253C",
      "\u23BA", "\u23BB", "\u2500", "\u23BC", "\u23BD", "\u251C", "\u2524", "\u2534",
      "\u252C", "\u2502", "\u2264", "\u2265", "\u03C0", "\u2260", "\u00A3", "\u00B7",
  };
  if (ch < '_' || ch > '~') return std::string(1, ch);
  return std::string(kGlyphs[ch - '_']);
}

// The rows of a capture as cells; blanks at the end of a row in the default pen are dropped,
// since an erased cell and a space written there look the same.
inline std::vector<std::vector<PaneCell>> CellsOf(const std::vector<std::string>& rows) {
  std::vector<std::vector<PaneCell>> cells;
  CapturePen pen;  // the pen and the shift run on from row to row, as tmux writes them
  bool line_drawing = false;
  for (const std::string& row : rows) {
    std::vector<PaneCell>& out = cells.emplace_back();
    for (std::size_t i = 0; i < row.size();) {
      if (row[i] == '\x0e' || row[i] == '\x0f') {
        line_drawing = row[i++] == '\x0e';
        continue;
      }
      if (row.compare(i, 2, "\x1b[") == 0) {
        std::size_t end = i + 2;  // the final byte, past the parameters
        while (end < row.size() && (row[end] < 0x40 || row[end] > 0x7E)) ++end;
        if (end < row.size() && row[end] == 'm') {
          pen.Apply(std::string_view(row).substr(i + 2, end - i - 2));
          i = end + 1;
          continue;
        }
      }
      const auto lead = static_cast<unsigned char>(row[i]);
      const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::string text = line_drawing && length == 1 ? LineDrawingGlyph(row[i]) : row.substr(i, length);
      out.push_back(PaneCell{text, pen.Canonical(text == " ")});
      i += length;
    }
    while (!out.empty() && out.back() == PaneCell{" ", ""}) out.pop_back();
  }
  return cells;
}

// What a pane shows at one moment: its rows as capture-pane -e -N gives them, and the cursor
// and modes as tmux reports them.
struct PaneState {
  std::vector<std::string> rows;
  std::string modes;

  std::string Text() const {
    std::string text;
    for (const std::vector<PaneCell>& row : CellsOf(rows)) {
      for (const PaneCell& cell : row) text += cell.text;
      text += "\n";
    }
    return text;
  }
  bool Shows(std::string_view text) const { return Text().find(text) != std::string::npos; }
};

// Where two pane states differ, in words: the first row whose cells differ, as both panes have
// it (controls shown as ^[ for escape), or the modes; empty when they show the same.
inline std::string Difference(const PaneState& a, const PaneState& b) {
  const auto visible = [](const std::string& row) {
    std::string shown;
    for (const char ch : row)
      shown += ch >= 0 && ch < ' ' ? std::string{'^', static_cast<char>(ch + '@')} : std::string(1, ch);
    return shown;
  };
  const std::vector<std::vector<PaneCell>> left = CellsOf(a.rows);
  const std::vector<std::vector<PaneCell>> right = CellsOf(b.rows);
  for (std::size_t row = 0; row < std::max(left.size(), right.size()); ++row) {
    if (row < left.size() && row < right.size() && left[row] == right[row]) continue;
    return "row " + std::to_string(row + 1) + ":\n  [" + (row < a.rows.size() ? visible(a.rows[row]) : "") +
           "]\n  [" + (row < b.rows.size() ? visible(b.rows[row]) : "") + "]";
  }
  if (a.modes != b.modes) return "modes:\n  " + a.modes + "\n  " + b.modes;
  return "";
}

}  // namespace tambrix::e2e
