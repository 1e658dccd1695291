#include "platform/session/plain_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <utility>

#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr int kTabWidth = 8;

enum class Kind : std::uint8_t { kNotPlain, kPrintable, kLineFeed, kControl, kUtf8Lead, kEscape };

// What each byte is to the scan: printable ASCII, the controls that only move the cursor or ring,
// the first byte of a longer UTF-8 sequence, ESC (which may start an SGR), or anything else.
constexpr std::array<Kind, 256> kKinds = [] {
  std::array<Kind, 256> kinds{};
  for (int byte = 0x20; byte < 0x7F; ++byte) kinds[byte] = Kind::kPrintable;
  kinds['\n'] = Kind::kLineFeed;
  for (const unsigned char control : {'\a', '\b', '\t', '\r'}) kinds[control] = Kind::kControl;
  for (int byte = 0xC2; byte <= 0xF4; ++byte) kinds[byte] = Kind::kUtf8Lead;
  kinds[0x1B] = Kind::kEscape;
  return kinds;
}();

// The character at the front of text when it is well-formed UTF-8 that libvterm 0.1.4 draws in
// one cell of its own (LibvtermFault::kWidthsOfItsOwn); length 0 when not.
Utf8Char PlainCharacter(std::string_view text) {
  const Utf8Char decoded = DecodeUtf8(text, true);
  const bool plain = static_cast<int>(decoded.length) == Utf8SequenceLength(static_cast<std::uint8_t>(text[0])) &&
                     decoded.ch >= 0x80 && SurelyOneColumn(decoded.ch);
  return plain ? decoded : Utf8Char{0, 0};
}

// The length of the SGR at the front of text (ESC [ digits and semicolons m) when PenSgr knows
// it, which it then has applied to `pen`; 0, and `pen` as it was, when not.
std::size_t SgrAtFront(std::string_view text, CellStyle& pen, bool& reset) {
  if (text.size() < 3 || text[1] != '[') return 0;
  std::size_t end = 2;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
  if (end == text.size() || text[end] != 'm') return 0;
  CellStyle changed = pen;
  bool reset_here = false;
  if (!PenSgr(text.substr(2, end - 2), changed, reset_here)) return 0;
  pen = changed;
  reset = reset || reset_here;
  return end + 1;
}

// libvterm keeps 16 parameters of a sequence; a longer one is not the shortcut's.
constexpr std::size_t kMaxParameters = 16;

// The rows being drawn. Each row is cells of the grid, or, from when it scrolled in and as long
// as it is only written in order from its first column, the line the scrollback will keep of it:
// a flood's lines go from the text to the scrollback without cells. Rows turn as a ring with the
// grid's; what is still a line at the end becomes cells.
class RowPainter {
 public:
  RowPainter(CellGrid& grid, TextCursor& cursor, CellStyle& pen, Scrollback* scrollback)
      : grid_(grid), cursor_(cursor), pen_(pen), scrollback_(scrollback), lines_(grid.rows) {}
  ~RowPainter() {
    for (int row = 0; row < grid_.rows; ++row) MakeCells(row);
  }
  RowPainter(const RowPainter&) = delete;
  RowPainter& operator=(const RowPainter&) = delete;

  // Glyphs at the cursor, wrapping at the last column: `bytes` holds `cells` characters of one
  // cell each, all ASCII or a single other one.
  void Put(std::string_view bytes, std::size_t cells) {
    const bool ascii = bytes.size() == cells;
    while (cells > 0) {
      if (cursor_.column >= grid_.columns) {
        LineFeed();
        cursor_.column = 0;
      }
      const std::size_t fit = std::min<std::size_t>(cells, grid_.columns - cursor_.column);
      const std::string_view part = ascii ? bytes.substr(0, fit) : bytes;
      RowLine& line = Line(cursor_.row);
      if (line.open && line.written == static_cast<std::size_t>(cursor_.column)) {
        line.line.text += part;
        AddSimpleCells(line.line, fit, pen_);
        line.written += fit;
      } else {
        MakeCells(cursor_.row);
        WriteCells(part, fit);
      }
      cursor_.column += static_cast<int>(fit);
      bytes.remove_prefix(part.size());
      cells -= fit;
    }
  }

  void LineFeed() {
    if (cursor_.row + 1 < grid_.rows) {
      ++cursor_.row;
      return;
    }
    RowLine& leaving = Line(0);
    if (leaving.open) {
      if (scrollback_ != nullptr) {
        Finish(leaving);
        scrollback_->Push(leaving.line);
      }
    } else if (scrollback_ != nullptr) {
      scrollback_->Push(grid_.Row(0));
    }
    grid_.RotateUp();
    top_ = top_ + 1 == grid_.rows ? 0 : top_ + 1;
    // The row that comes in is erased, in the pen's background of this moment; its cells are
    // left as they are until it is written out of order or stays on the screen.
    RowLine& fresh = Line(grid_.rows - 1);
    fresh.line.text.clear();
    fresh.line.runs.clear();
    fresh.written = 0;
    fresh.erased = ErasedCell(pen_);
    fresh.open = true;
  }

 private:
  struct RowLine {
    bool open = false;  // the row is this line, not its cells
    CompactLine line;   // what was written, from the first column
    std::size_t written = 0;
    Cell erased;  // the rest of the row
  };

  RowLine& Line(int row) {
    const int ring = top_ + row < grid_.rows ? top_ + row : top_ + row - grid_.rows;
    return lines_[static_cast<std::size_t>(ring)];
  }

  // The line as CompactRowInto would keep the row's cells: the erased rest, then no blank tail.
  void Finish(RowLine& row) const {
    const std::size_t rest = static_cast<std::size_t>(grid_.columns) - row.written;
    if (!(row.erased == Cell{}) && rest > 0) {
      row.line.text.append(rest, ' ');
      AddSimpleCells(row.line, rest, row.erased.style);
    }
    DropBlankTail(row.line);
  }

  void MakeCells(int row) {
    RowLine& line = Line(row);
    if (!line.open) return;
    ExpandLine(line.line, grid_.Row(row), line.erased);
    line.open = false;
  }

  void WriteCells(std::string_view bytes, std::size_t cells) {
    Cell glyph;
    glyph.style = pen_;
    const std::span<Cell> row = grid_.Row(cursor_.row);
    for (std::size_t i = 0; i < cells; ++i) {
      glyph.chars[0] = bytes.size() == cells ? static_cast<unsigned char>(bytes[i]) : DecodeUtf8(bytes, true).ch;
      row[static_cast<std::size_t>(cursor_.column) + i] = glyph;
    }
  }

  CellGrid& grid_;
  TextCursor& cursor_;
  CellStyle& pen_;
  Scrollback* scrollback_;
  std::vector<RowLine> lines_;  // by the grid's rows, turned with them
  int top_ = 0;
};

}  // namespace

bool PenSgr(std::string_view parameters, CellStyle& pen, bool& reset) {
  // The parameters as numbers, -1 where one is empty (libvterm's missing argument).
  std::array<int, kMaxParameters> values{};
  std::size_t count = 0;
  for (std::size_t at = 0;;) {
    if (count == kMaxParameters) return false;
    const std::size_t end = std::min(parameters.find(';', at), parameters.size());
    if (end - at > 3) return false;
    int value = end == at ? -1 : 0;
    for (std::size_t i = at; i < end; ++i) {
      if (parameters[i] < '0' || parameters[i] > '9') return false;
      value = value * 10 + (parameters[i] - '0');
    }
    values[count++] = value;
    if (end == parameters.size()) break;
    at = end + 1;
  }
  const auto flag = [&pen](std::uint8_t bit, bool on) {
    pen.flags = static_cast<std::uint8_t>(on ? pen.flags | bit : pen.flags & ~bit);
  };
  const auto byte = [&](std::size_t at) { return at < count && values[at] >= 0 && values[at] <= 255; };
  for (std::size_t at = 0; at < count; ++at) {
    const int value = values[at];
    // An extended colour: 5 and an index, or 2 and red, green and blue.
    const auto extended = [&](Colour& colour) {
      if (at + 1 < count && values[at + 1] == 5 && byte(at + 2)) {
        colour = Colour::Indexed(values[at + 2]);
        at += 2;
        return true;
      }
      if (at + 1 < count && values[at + 1] == 2 && byte(at + 2) && byte(at + 3) && byte(at + 4)) {
        colour = Colour{Colour::kRgb, static_cast<std::uint8_t>(values[at + 2]),
                        static_cast<std::uint8_t>(values[at + 3]), static_cast<std::uint8_t>(values[at + 4])};
        at += 4;
        return true;
      }
      return false;
    };
    if (value <= 0) {
      pen = CellStyle{};
      reset = true;
    } else if (value == 1 || value == 22) {
      flag(CellStyle::kBold, value == 1);
    } else if (value == 3 || value == 23) {
      flag(CellStyle::kItalic, value == 3);
    } else if (value == 5 || value == 25) {
      flag(CellStyle::kBlink, value == 5);
    } else if (value == 7 || value == 27) {
      flag(CellStyle::kReverse, value == 7);
    } else if (value == 9 || value == 29) {
      flag(CellStyle::kStrike, value == 9);
    } else if (value == 4 || value == 21 || value == 24) {
      pen.underline = value == 4 ? 1 : value == 21 ? 2 : 0;
    } else if (value >= 30 && value <= 37) {
      pen.foreground = Colour::Indexed(value - 30);
    } else if (value >= 90 && value <= 97) {
      pen.foreground = Colour::Indexed(value - 90 + 8);
    } else if (value >= 40 && value <= 47) {
      pen.background = Colour::Indexed(value - 40);
    } else if (value >= 100 && value <= 107) {
      pen.background = Colour::Indexed(value - 100 + 8);
    } else if (value == 39) {
      pen.foreground = Colour{};
    } else if (value == 49) {
      pen.background = Colour{};
    } else if (value == 38) {
      if (!extended(pen.foreground)) return false;
    } else if (value == 48) {
      if (!extended(pen.background)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<ScrolledAwayText> FindScrolledAwayText(std::string_view bytes, int rows) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  const auto lines_before_cut = static_cast<std::size_t>(rows - 1);
  const auto lines_after_cut = static_cast<std::size_t>(rows);
  // The places just past the last line feeds of a stretch: the cut is sought among them.
  const std::size_t kept = lines_after_cut + 8;
  std::vector<std::size_t> after_feed(kept);
  std::size_t at = 0;
  while (at < size) {
    const std::size_t start = at;
    std::size_t feeds = 0;
    std::size_t last_printable = 0;
    bool printable = false;
    // Where the first line ends (a CR LF after a printable character), and line feeds up to it.
    std::size_t skip = 0;
    std::size_t feeds_before_skip = 0;
    while (at < size) {
      const Kind kind = kKinds[data[at]];
      if (kind == Kind::kPrintable) {
        while (++at < size && kKinds[data[at]] == Kind::kPrintable) {}
        last_printable = at - 1;
        printable = true;
      } else if (kind == Kind::kLineFeed) {
        after_feed[feeds++ % kept] = ++at;
        if (skip == 0 && printable && data[at - 2] == '\r') {
          skip = at;
          feeds_before_skip = feeds;
        }
      } else if (kind == Kind::kControl) {
        ++at;
      } else {
        std::size_t length = 0;
        if (kind == Kind::kUtf8Lead) length = PlainCharacter(bytes.substr(at)).length;
        if (kind == Kind::kEscape) {
          CellStyle pen;
          bool reset = false;
          length = SgrAtFront(bytes.substr(at), pen, reset);
        }
        if (length == 0) break;
        at += length;
      }
    }
    // Line feed j (0-based) may end the skipped part if `rows` follow it, at least rows - 1 lie
    // between skip and it, and a CR comes just before it.
    if (skip > 0 && feeds >= feeds_before_skip + lines_before_cut + lines_after_cut) {
      for (std::size_t j = feeds - lines_after_cut - 1;
           j + kept > feeds && j + 1 >= feeds_before_skip + lines_before_cut; --j) {
        const std::size_t cut = after_feed[j % kept];
        if (data[cut - 2] == '\r' && last_printable >= cut) return ScrolledAwayText{start, skip, cut, at};
      }
    }
    if (at < size) ++at;  // past the byte that is not plain
  }
  return std::nullopt;
}

PlainTextDrawn DrawPlainText(std::string_view text, CellGrid& grid, TextCursor& cursor, CellStyle& pen,
                             Scrollback* scrollback) {
  PlainTextDrawn drawn;
  RowPainter rows(grid, cursor, pen, scrollback);
  const int columns = grid.columns;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = data[at];
    switch (kKinds[byte]) {
      case Kind::kPrintable: {
        const std::size_t start = at;
        while (++at < text.size() && kKinds[data[at]] == Kind::kPrintable) {}
        rows.Put(text.substr(start, at - start), at - start);
        continue;
      }
      case Kind::kLineFeed: rows.LineFeed(); break;
      case Kind::kControl:
        if (byte == '\r') cursor.column = 0;
        if (byte == '\a') ++drawn.bells;
        if (byte == '\b') cursor.column = std::max(0, std::min(cursor.column, columns - 1) - 1);
        if (byte == '\t') {
          cursor.column = std::min(columns - 1, (std::min(cursor.column, columns - 1) / kTabWidth + 1) * kTabWidth);
        }
        break;
      case Kind::kEscape: at += SgrAtFront(text.substr(at), pen, drawn.pen_reset); continue;
      default: {
        const Utf8Char plain = PlainCharacter(text.substr(at));
        rows.Put(text.substr(at, plain.length), 1);
        at += plain.length;
        continue;
      }
    }
    ++at;
  }
  return drawn;
}

}  // namespace tambrix
