#include "platform/session/plain_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/display/cp437.h"
#include "platform/utf8.h"

namespace tambrix {
namespace {

constexpr int kRowBytes = Pc::kColumns * 2;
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

// Characters libvterm 0.1.4 draws in one cell of their own (no combining mark, nothing wide, no
// C1 control), in the ranges text floods have them: Latin, Greek and Cyrillic letters,
// punctuation, currency, letterlike and technical symbols, arrows, box drawing and blocks.
constexpr std::pair<char32_t, char32_t> kOneCellRanges[] = {
    {0x00A0, 0x02FF}, {0x0370, 0x0482}, {0x2010, 0x2027}, {0x2030, 0x205F},
    {0x2070, 0x20CF}, {0x2100, 0x2319}, {0x2500, 0x25FC},
};

// The character at the front of text when it is well-formed UTF-8 and one of those; length 0
// when not.
Utf8Char PlainCharacter(std::string_view text) {
  const Utf8Char decoded = DecodeUtf8(text, true);
  const bool one_cell = std::ranges::any_of(kOneCellRanges, [&](const auto& range) {
    return decoded.ch >= range.first && decoded.ch <= range.second;
  });
  const bool plain =
      static_cast<int>(decoded.length) == Utf8SequenceLength(static_cast<std::uint8_t>(text[0])) && one_cell;
  return plain ? decoded : Utf8Char{0, 0};
}

// The rows being drawn, as a ring over the cells: a scroll pushes the top row out and reuses
// its cells as the new bottom row, so a line costs a row, not a screen.
class RowRing {
 public:
  RowRing(std::span<std::uint8_t, Pc::kScreenBytes> cells, std::uint8_t erase_attribute,
          Scrollback* scrollback)
      : cells_(cells), scrollback_(scrollback) {
    for (int column = 0; column < Pc::kColumns; ++column) {
      blank_[column * 2] = ' ';
      blank_[column * 2 + 1] = erase_attribute;
    }
  }
  // Puts the rows back in screen order.
  ~RowRing() { std::rotate(cells_.begin(), cells_.begin() + top_ * kRowBytes, cells_.end()); }
  RowRing(const RowRing&) = delete;
  RowRing& operator=(const RowRing&) = delete;

  std::uint8_t* Row(int row) { return cells_.data() + (top_ + row) % Pc::kRows * kRowBytes; }

  void Scroll() {
    std::uint8_t* leaving = Row(0);
    if (scrollback_ != nullptr) scrollback_->Push(Scrollback::Row(leaving, kRowBytes));
    std::memcpy(leaving, blank_.data(), kRowBytes);
    top_ = (top_ + 1) % Pc::kRows;
  }

 private:
  std::span<std::uint8_t, Pc::kScreenBytes> cells_;
  Scrollback* scrollback_;
  std::array<std::uint8_t, kRowBytes> blank_;
  int top_ = 0;
};

}  // namespace

std::optional<ScrolledAwayText> FindScrolledAwayText(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // The places just past the last line feeds of a stretch: the cut is sought among them.
  constexpr std::size_t kKept = 32;
  std::array<std::size_t, kKept> after_feed{};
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
        after_feed[feeds++ % kKept] = ++at;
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
    // Line feed j (0-based) may end the skipped part if kLinesAfterCut follow it, at least
    // kLinesBeforeCut lie between skip and it, and a CR comes just before it.
    if (skip > 0 && feeds >= feeds_before_skip + kLinesBeforeCut + kLinesAfterCut) {
      for (std::size_t j = feeds - kLinesAfterCut - 1;
           j + kKept > feeds && j + 1 >= feeds_before_skip + kLinesBeforeCut; --j) {
        const std::size_t cut = after_feed[j % kKept];
        if (data[cut - 2] == '\r' && last_printable >= cut) return ScrolledAwayText{start, skip, cut, at};
      }
    }
    if (at < size) ++at;  // past the byte that is not plain
  }
  return std::nullopt;
}

int DrawPlainText(std::string_view text, std::span<std::uint8_t, Pc::kScreenBytes> cells, TextCursor& cursor,
                  std::uint8_t glyph_attribute, std::uint8_t erase_attribute, Scrollback* scrollback) {
  RowRing rows(cells, erase_attribute, scrollback);
  int bells = 0;
  const auto line_feed = [&] {
    if (cursor.row + 1 < Pc::kRows) {
      ++cursor.row;
    } else {
      rows.Scroll();
    }
  };
  const auto put = [&](std::uint8_t glyph) {
    if (cursor.column >= Pc::kColumns) {
      line_feed();
      cursor.column = 0;
    }
    std::uint8_t* cell = rows.Row(cursor.row) + cursor.column * 2;
    cell[0] = glyph;
    cell[1] = glyph_attribute;
    ++cursor.column;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = data[at];
    switch (kKinds[byte]) {
      case Kind::kPrintable: {
        // A run of ASCII row piece by row piece: code page 437 keeps ASCII where it is.
        std::size_t end = at + 1;
        while (end < text.size() && kKinds[data[end]] == Kind::kPrintable) ++end;
        while (at < end) {
          if (cursor.column >= Pc::kColumns) {
            line_feed();
            cursor.column = 0;
          }
          const std::size_t count = std::min<std::size_t>(end - at, Pc::kColumns - cursor.column);
          std::uint8_t* cell = rows.Row(cursor.row) + cursor.column * 2;
          for (std::size_t i = 0; i < count; ++i) {
            cell[i * 2] = data[at + i];
            cell[i * 2 + 1] = glyph_attribute;
          }
          cursor.column += static_cast<int>(count);
          at += count;
        }
        continue;
      }
      case Kind::kLineFeed: line_feed(); break;
      case Kind::kControl:
        if (byte == '\r') cursor.column = 0;
        if (byte == '\a') ++bells;
        if (byte == '\b') cursor.column = std::max(0, std::min(cursor.column, Pc::kColumns - 1) - 1);
        if (byte == '\t') {
          cursor.column = std::min(Pc::kColumns - 1,
                                   (std::min(cursor.column, Pc::kColumns - 1) / kTabWidth + 1) * kTabWidth);
        }
        break;
      default: {
        const Utf8Char plain = PlainCharacter(text.substr(at));
        put(UnicodeToCp437(plain.ch).value_or(kReplacementGlyph));
        at += plain.length;
        continue;
      }
    }
    ++at;
  }
  return bells;
}

}  // namespace tambrix
