#pragma once

// A terminal of our own for whole-program runs: the program in a PTY, its output parsed by
// libvterm's screen layer into rows of text and colours, our keys written to it. libvterm answers
// the program's device queries as a plain xterm would; asked to, the driver also answers the
// kitty keyboard query as a terminal speaking that protocol. Used by the end-to-end tests and the
// whole-process benchmarks.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/session/pty.h"
#include "platform/utf8.h"

namespace tambrix::e2e {

using Clock = std::chrono::steady_clock;

struct ScreenCell {
  char32_t ch = ' ';
  int foreground = -1;  // an indexed colour; -1 for the default
  int background = -1;
};

struct DriverOptions {
  std::vector<std::string> command;
  std::vector<std::pair<std::string, std::string>> environment;
  int rows = 25;
  int columns = 80;
  bool kitty = false;   // answer the kitty keyboard query: all keys as escape codes, with events
  bool answers = true;  // answer the program's queries at all; false: a terminal that answers nothing
};

class TerminalDriver {
 public:
  static constexpr int kDefaultTimeoutMs = 5000;

  explicit TerminalDriver(const DriverOptions& options)
      : rows_(options.rows),
        columns_(options.columns),
        kitty_(options.kitty),
        answers_(options.answers),
        vterm_(vterm_new(options.rows, options.columns)),
        pty_(Pty::Start(PtyOptions{.command = options.command,
                                   .environment = options.environment,
                                   .modes = std::nullopt,
                                   .rows = options.rows,
                                   .columns = options.columns})) {
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(
        vterm_,
        [](const char* bytes, std::size_t size, void* user) {
          auto* driver = static_cast<TerminalDriver*>(user);
          if (driver->answers_) driver->Send({bytes, size});
        },
        this);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    static const VTermScreenCallbacks kCallbacks = [] {
      VTermScreenCallbacks callbacks{};
      callbacks.sb_pushline = [](int columns, const VTermScreenCell* cells, void* user) {
        std::string text;
        for (int column = 0; column < columns; ++column) {
          AppendUtf8(text,
                     cells[column].chars[0] == 0 ? U' ' : static_cast<char32_t>(cells[column].chars[0]));
        }
        static_cast<TerminalDriver*>(user)->history_.push_back(text.erase(text.find_last_not_of(' ') + 1));
        return 1;
      };
      return callbacks;
    }();
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  // The program is hung up and waited for, so it cannot go on writing into a test's folders
  // after the test has removed them.
  ~TerminalDriver() {
    if (!pty_.PollExit()) {
      kill(pty_.pid(), SIGHUP);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!pty_.PollExit() && std::chrono::steady_clock::now() < give_up) poll(nullptr, 0, 10);
      if (!pty_.PollExit()) {
        kill(pty_.pid(), SIGKILL);
        pty_.WaitExit();
      }
    }
    vterm_free(vterm_);
  }
  TerminalDriver(const TerminalDriver&) = delete;
  TerminalDriver& operator=(const TerminalDriver&) = delete;

  pid_t pid() const { return pty_.pid(); }
  int rows() const { return rows_; }

  // The terminal changes size: the program is told (SIGWINCH) and the screen follows.
  void Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
    pty_.Resize(rows, columns);
  }
  Pty& pty() { return pty_; }

  // Bytes the terminal takes as if a program before this one had written them (a cursor style,
  // say), ahead of anything the program writes.
  void Show(std::string_view bytes) { Parse(bytes); }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t sent = pty_.Write(bytes);
      bytes.remove_prefix(sent);
      if (!bytes.empty()) {
        pollfd p{pty_.fd(), POLLOUT, 0};
        poll(&p, 1, 100);
      }
    }
  }

  // Reads the program's output until `done` holds; false when it does not within the time.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms = kDefaultTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (done()) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || closed_) return done();
      ReadOnce(static_cast<int>(std::min<long>(left.count(), 50)));
    }
  }
  bool WaitForText(std::string_view text, int timeout_ms = kDefaultTimeoutMs) {
    return WaitFor([&] { return ScreenText().find(text) != std::string::npos; }, timeout_ms);
  }
  bool WaitForRow(int row, std::string_view text, int timeout_ms = kDefaultTimeoutMs) {
    return WaitFor([&] { return Row(row) == text; }, timeout_ms);
  }
  // Reads until the program has been quiet for `quiet_ms`.
  // Where the terminal's cursor stands, 0-based.
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }

  void Settle(int quiet_ms = 150) {
    while (ReadOnce(quiet_ms)) {}
  }

  // Reads and throws away what comes within `timeout_ms`, as a terminal that shows nothing would,
  // everything there is at once; the screen no longer follows. For measuring a program without
  // the driver's own cost.
  void Discard(int timeout_ms) {
    pollfd p{pty_.fd(), POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[65536];
    for (;;) {
      const std::optional<std::size_t> got = pty_.Read(buffer);
      if (!got) closed_ = true;
      if (!got || *got == 0) return;
    }
  }

  // One read of whatever is there within `timeout_ms`; false when nothing came.
  bool ReadOnce(int timeout_ms) {
    pollfd p{pty_.fd(), POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[16384];
    const std::optional<std::size_t> got = pty_.Read(buffer);
    if (!got) {
      closed_ = true;
      return false;
    }
    if (*got == 0) return false;
    last_output_ = Clock::now();
    Feed({buffer, *got});
    return true;
  }

  // The program's status once it has ended, reading what it writes meanwhile.
  std::optional<int> WaitExit(int timeout_ms = kDefaultTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
      if (std::optional<int> status = pty_.PollExit()) {
        while (ReadOnce(0)) {}
        return status;
      }
      if (!ReadOnce(20) && closed_) {
        poll(nullptr, 0, 5);
      }
    }
    return std::nullopt;
  }

  // Row `row` (1-based) as UTF-8 text without trailing blanks.
  std::string Row(int row) const { return RowOf(Cells(), row); }
  std::string ScreenText() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) text += Row(row) + "\n";
    return text;
  }
  ScreenCell Cell(int row, int column) const { return CellAt(row - 1, column - 1); }

  // Every byte the program wrote.
  const std::string& output() const { return output_; }
  Clock::time_point last_output() const { return last_output_; }
  // The alternate screen as it stood when the program last left it.
  const std::vector<ScreenCell>& alternate_screen_at_leave() const { return alternate_at_leave_; }
  std::string RowAtLeave(int row) const { return RowOf(alternate_at_leave_, row); }

  // The lines that scrolled off the top of the terminal's main screen into its history, oldest
  // first, as text.
  const std::vector<std::string>& history() const { return history_; }
  // A cell as the terminal keeps it: characters, colours and attributes.
  VTermScreenCell RawCell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }

  std::vector<ScreenCell> Cells() const {
    std::vector<ScreenCell> cells;
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) cells.push_back(CellAt(row, column));
    }
    return cells;
  }

 private:
  static constexpr std::string_view kLeaveAlternate = "\x1b[?1049l";
  static constexpr std::string_view kKittyQuery = "\x1b[?u";

  std::string RowOf(const std::vector<ScreenCell>& cells, int row) const {
    std::string text;
    if (cells.empty()) return text;
    for (int column = 0; column < columns_; ++column) {
      const char32_t ch = cells[static_cast<std::size_t>((row - 1) * columns_ + column)].ch;
      if (ch != 0) AppendUtf8(text, ch);  // 0: the second half of a wide character
    }
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  static int IndexOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 0x1000000 | colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
  }

  ScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    ScreenCell out;
    out.ch = cell.chars[0] == 0                                ? U' '
             : cell.chars[0] == static_cast<std::uint32_t>(-1) ? 0
                                                               : static_cast<char32_t>(cell.chars[0]);
    out.foreground = IndexOf(cell.fg, true);
    out.background = IndexOf(cell.bg, false);
    return out;
  }

  // Feeds the screen, keeping a picture of the alternate screen at each leave; bytes that may
  // begin a leave wait for the next read.
  void Feed(std::string_view bytes) {
    output_ += bytes;
    if (kitty_ && output_.find(kKittyQuery, kitty_scan_) != std::string::npos) {
      kitty_scan_ = output_.size();
      Send("\x1b[?31u");
    }
    std::string_view unfed = std::string_view(output_).substr(fed_);
    for (;;) {
      const std::size_t at = unfed.find(kLeaveAlternate);
      if (at == std::string_view::npos) break;
      Parse(unfed.substr(0, at));
      alternate_at_leave_ = Cells();
      Parse(kLeaveAlternate);
      unfed.remove_prefix(at + kLeaveAlternate.size());
    }
    std::size_t hold = 0;
    for (std::size_t n = std::min(unfed.size(), kLeaveAlternate.size() - 1); n > 0; --n) {
      if (kLeaveAlternate.starts_with(unfed.substr(unfed.size() - n))) {
        hold = n;
        break;
      }
    }
    Parse(unfed.substr(0, unfed.size() - hold));
    fed_ = output_.size() - hold;
  }

  void Parse(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
  }

  int rows_;
  int columns_;
  bool kitty_;
  bool answers_;
  std::size_t kitty_scan_ = 0;
  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
  Pty pty_;
  std::string output_;
  std::size_t fed_ = 0;
  bool closed_ = false;
  Clock::time_point last_output_{};
  std::vector<ScreenCell> alternate_at_leave_;
  std::vector<std::string> history_;
};

}  // namespace tambrix::e2e
