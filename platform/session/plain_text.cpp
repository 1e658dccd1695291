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

enum class Kind : std::uint8_t { kNotPlain, kPrintable, kLineFeed, kControl, kUtf8Lead };

// What each byte is to the scan: printable ASCII, the controls that only move the cursor or ring,
// the first byte of a longer UTF-8 sequence, or anything else.
constexpr std::array<Kind, 256> kKinds = [] {
  std::array<Kind, 256> kinds{};
  for (int byte = 0x20; byte < 0x7F; ++byte) kinds[byte] = Kind::kPrintable;
  kinds['\n'] = Kind::kLineFeed;
  for (const unsigned char control : {'\a', '\b', '\t', '\r'}) kinds[control] = Kind::kControl;
  for (int byte = 0xC2; byte <= 0xF4; ++byte) kinds[byte] = Kind::kUtf8Lead;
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

// The rows being drawn, as a ring over the grid's rows: a scroll pushes the top row out and
// reuses its cells as the new bottom row, so a line costs a row, not a screen.
class RowRing {
 public:
  RowRing(CellGrid& grid, const Cell& erased, Scrollback* scrollback)
      : grid_(grid), erased_(erased), scrollback_(scrollback) {}
  // Puts the rows back in screen order.
  ~RowRing() { std::rotate(grid_.cells.begin(), grid_.cells.begin() + top_ * grid_.columns, grid_.cells.end()); }
  RowRing(const RowRing&) = delete;
  RowRing& operator=(const RowRing&) = delete;

  std::span<Cell> Row(int row) { return grid_.Row((top_ + row) % grid_.rows); }

  void Scroll() {
    const std::span<Cell> leaving = Row(0);
    if (scrollback_ != nullptr) scrollback_->Push(leaving);
    std::fill(leaving.begin(), leaving.end(), erased_);
    top_ = (top_ + 1) % grid_.rows;
  }

 private:
  CellGrid& grid_;
  Cell erased_;
  Scrollback* scrollback_;
  int top_ = 0;
};

}  // namespace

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
      } else if (const std::size_t length =
                     kind == Kind::kUtf8Lead ? PlainCharacter(bytes.substr(at)).length : 0) {
        at += length;
      } else {
        break;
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

int DrawPlainText(std::string_view text, CellGrid& grid, TextCursor& cursor, const CellStyle& pen,
                  const Cell& erased, Scrollback* scrollback) {
  RowRing rows(grid, erased, scrollback);
  const int columns = grid.columns;
  int bells = 0;
  const auto line_feed = [&] {
    if (cursor.row + 1 < grid.rows) {
      ++cursor.row;
    } else {
      rows.Scroll();
    }
  };
  Cell glyph;
  glyph.style = pen;
  const auto put = [&](char32_t ch) {
    if (cursor.column >= columns) {
      line_feed();
      cursor.column = 0;
    }
    glyph.chars[0] = ch;
    rows.Row(cursor.row)[cursor.column] = glyph;
    ++cursor.column;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = data[at];
    switch (kKinds[byte]) {
      case Kind::kPrintable: put(byte); break;
      case Kind::kLineFeed: line_feed(); break;
      case Kind::kControl:
        if (byte == '\r') cursor.column = 0;
        if (byte == '\a') ++bells;
        if (byte == '\b') cursor.column = std::max(0, std::min(cursor.column, columns - 1) - 1);
        if (byte == '\t') {
          cursor.column = std::min(columns - 1, (std::min(cursor.column, columns - 1) / kTabWidth + 1) * kTabWidth);
        }
        break;
      default: {
        const Utf8Char plain = PlainCharacter(text.substr(at));
        put(plain.ch);
        at += plain.length;
        continue;
      }
    }
    ++at;
  }
  return bells;
}

}  // namespace tambrix
