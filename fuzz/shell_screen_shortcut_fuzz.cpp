// The same shell output, cut into reads of random sizes, through a shell screen that draws
// scrolled-away text itself and through one that parses everything, at several sizes and with
// resizes on the way: the screens, the cursor, the pen, the modes and margins libvterm reports,
// and the scrollback must come out the same. Text after the stream then shows what neither can
// report (a pending wrap, the glyph REP repeats).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "platform/session/shell_screen.h"

namespace {

using namespace tambrix;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Size {
  int rows;
  int columns;
};
constexpr Size kSizes[] = {{25, 80}, {40, 120}, {10, 30}, {60, 200}};

// A stretch of output, then the size both screens take.
struct Stretch {
  std::string bytes;
  std::optional<Size> resize;
};

// Floods of plain lines, short (FF n) and longer than a row (FE n), and of lines that change
// colours and attributes (FC n), so that the input reaches the shortcut often; FD n resizes both
// screens to one of kSizes.
std::vector<Stretch> Expand(std::string_view bytes) {
  std::vector<Stretch> stretches(1);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string& stream = stretches.back().bytes;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0xFD && at + 1 < bytes.size()) {
      stretches.back().resize = kSizes[static_cast<unsigned char>(bytes[++at]) % 4];
      stretches.emplace_back();
    } else if ((byte == 0xFF || byte == 0xFE || byte == 0xFC) && at + 1 < bytes.size()) {
      static constexpr const char* kPens[] = {"0", "1;31", "", "38;5;208", "48;2;1;2;3", "4;7;9", "22;24;27", "3;44"};
      const int lines = static_cast<unsigned char>(bytes[++at]);
      const std::string filler = byte == 0xFE ? std::string(85, '~') : "";
      for (int line = 0; line < lines; ++line) {
        const std::string pen = byte == 0xFC ? "\x1b[" + std::string(kPens[line % 8]) + "m" : "";
        stream += pen + "line " + std::to_string(line) + filler + "\r\n";
      }
    } else {
      stream += static_cast<char>(byte);
    }
  }
  return stretches;
}

// What libvterm answers about its modes, margins and pen.
std::string Report(ShellScreen& screen) {
  screen.TakeOutput();
  for (const int mode :
       {1, 5, 6, 7, 12, 25, 69, 1000, 1002, 1003, 1004, 1005, 1006, 1015, 1047, 1049, 2004}) {
    const std::string query = "\x1b[?" + std::to_string(mode) + "$p";
    screen.Feed(query);
  }
  screen.Feed("\x1bP$qm\x1b\\\x1bP$qr\x1b\\\x1bP$qs\x1b\\\x1bP$q q\x1b\\");
  return screen.TakeOutput();
}

void Compare(ShellScreen& fast, ShellScreen& plain) {
  Check(fast.grid().cells == plain.grid().cells);
  Check(fast.cursor().row == plain.cursor().row);
  Check(fast.cursor().col == plain.cursor().col);
  Check(fast.CursorVisible() == plain.CursorVisible());
  Check(fast.AlternateScreen() == plain.AlternateScreen());
  VTermPos fast_cursor;
  VTermPos plain_cursor;
  vterm_state_get_cursorpos(fast.state(), &fast_cursor);
  vterm_state_get_cursorpos(plain.state(), &plain_cursor);
  Check(fast_cursor.row == plain_cursor.row && fast_cursor.col == plain_cursor.col);
  Check(fast.TakeBells() == plain.TakeBells());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t seed = data[0];
  const std::vector<Stretch> stretches =
      Expand(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  const Size start = kSizes[(seed >> 4) & 3];
  ShellScreen fast(start.rows, start.columns);
  ShellScreen plain(start.rows, start.columns);
  plain.set_parse_everything(true);
  std::uint32_t cut = seed;
  for (const Stretch& stretch : stretches) {
    const std::string& stream = stretch.bytes;
    for (std::size_t at = 0; at < stream.size();) {
      cut = cut * 1103515245u + 12345u;
      // Reads of a PTY, or of all it had (up to the session's 64 KiB).
      const std::size_t most = seed & 0x80 ? 65536 : 4096;
      const std::size_t piece = std::min<std::size_t>(stream.size() - at, (cut >> 16) % most + 1);
      fast.Feed(std::string_view(stream).substr(at, piece));
      plain.Feed(std::string_view(stream).substr(at, piece));
      at += piece;
    }
    if (stretch.resize) {
      fast.Resize(stretch.resize->rows, stretch.resize->columns);
      plain.Resize(stretch.resize->rows, stretch.resize->columns);
    }
  }
  Check(fast.TakeOutput() == plain.TakeOutput());
  Compare(fast, plain);

  const Scrollback& fast_history = fast.scrollback();
  const Scrollback& plain_history = plain.scrollback();
  Check(fast_history.pushed() == plain_history.pushed());
  for (std::size_t line = 0; line < plain_history.size(); ++line) {
    Check(fast_history.Line(line) == plain_history.Line(line));
  }

  Check(Report(fast) == Report(plain));
  static constexpr std::string_view kAfter = "\x18\x1b\\Z\x1b[3b\xcc\x81\r\n\x1b[1;79HAB\x1b[2bC";
  fast.Feed(kAfter);
  plain.Feed(kAfter);
  Compare(fast, plain);
  return 0;
}
