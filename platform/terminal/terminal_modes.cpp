#include "platform/terminal/terminal_modes.h"

#include <array>

namespace tambrix {
namespace {

struct Mode {
  std::string_view set;
  std::string_view reset;
};

// The keyboard modes, in the order they are set: xterm's modifyOtherKeys level 2, bracketed
// paste, then the kitty keyboard protocol pushed with flags 31 (disambiguate, report event types,
// report alternate keys, report all keys as escape codes, which also reports modifier keys
// pressed alone, and report associated text). The kitty protocol keeps one stack per screen, so
// these are set after switching to the alternate screen and reset before switching back.
constexpr std::array kKeyboardModes = {
    Mode{"\x1b[>4;2m", "\x1b[>4m"},
    Mode{"\x1b[?2004h", "\x1b[?2004l"},
    Mode{"\x1b[>31u", "\x1b[<u"},
};

constexpr Mode kAlternateScreen{"\x1b[?1049h\x1b[H\x1b[2J", "\x1b[?1049l"};
constexpr std::string_view kPlainLook = "\x1b[0m\x1b[0 q\x1b[?25h";

// The kitty keyboard flags, then DECRQM for synchronized output (mode 2026), then the device
// attributes.
constexpr std::string_view kQuestions = "\x1b[?u\x1b[?2026$p\x1b[c";

// The start of the answer to the synchronized output question; then 1 or 2 (set or reset) for a
// terminal that has the mode, 0 or 4 for one that does not.
constexpr std::string_view kSynchronizedOutputAnswer = "\x1b[?2026;";

}  // namespace

std::string TerminalModes::Start() const {
  std::string start(kAlternateScreen.set);
  for (const Mode& mode : kKeyboardModes) start += mode.set;
  start += kQuestions;
  return start;
}

std::string TerminalModes::ForPlainShell() const {
  std::string plain;
  for (auto mode = kKeyboardModes.rbegin(); mode != kKeyboardModes.rend(); ++mode) plain += mode->reset;
  plain += kPlainLook;
  return plain;
}

std::string TerminalModes::Stop() const { return ForPlainShell() + std::string(kAlternateScreen.reset); }

bool TerminalModes::TakeAnswer(const KeyEvent& answer) {
  const std::string& text = answer.text;
  if (answer.kind != EventKind::kReport || synchronized_output_ ||
      !text.starts_with(kSynchronizedOutputAnswer) || text.size() <= kSynchronizedOutputAnswer.size()) {
    return false;
  }
  const char state = text[kSynchronizedOutputAnswer.size()];
  synchronized_output_ = state == '1' || state == '2';
  return synchronized_output_;
}

}  // namespace tambrix
