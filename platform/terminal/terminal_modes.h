#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/key_event.h"

namespace tambrix {

// Where the terminal says its cursor stands, counted from 1.
struct CursorPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// Which of Tambrix's keyboard modes may have changed the bytes the terminal sends for keys now.
enum class KeyboardChange : std::uint8_t {
  kNone,             // none: the terminal sends its own legacy forms
  kModifyOtherKeys,  // xterm's modifyOtherKeys: some modified keys come as CSI 27 ; m ; code ~
  kKittyProtocol,    // the kitty protocol: every key comes in its forms
};

// Every mode Tambrix switches on in the user's terminal, how each is undone, and what the
// terminal's answers to our questions told us. Start and Stop are a pair: whatever Start, the
// answers and the changes since switched on, Stop switches off, in the reverse order, and the
// relay after an unload gets the same terminal as it is, without our modes (ForPlainShell).
//
// Only what the terminal speaks is switched on. The kitty keyboard protocol is pushed at once
// (every terminal that lacks it ignores the push) and asked about; xterm's modifyOtherKeys is
// switched on only once the answers are in and the kitty protocol was not among them, since a
// terminal that speaks kitty's protocol need not know xterm's, and only while the pop-up's
// keyboard is wanted. The cursor style the terminal had
// is asked for, and put back on the way out; where it did not answer, the terminal's default
// style (0) is.
class TerminalModes {
 public:
  // The keyboard modes known to work, focus reports, the window title saved; the questions (the
  // first time only: the cursor position ahead of the rest, the device attributes request last:
  // every terminal answers it, so its answer says all the others are in). The screen stays the
  // one the terminal shows.
  std::string Start();
  // Everything Start, the answers and the changes switched on put back, the main screen last.
  std::string Stop() const;
  // Plain colours, the terminal's own cursor, the keyboard without our protocols, the screen as
  // it stands: the terminal a shell expects when it is joined straight to it.
  std::string ForPlainShell() const;

  // The alternate screen (cleared on the way in) or the main one. The kitty keyboard protocol
  // keeps a stack of modes per screen, so ours is pushed on the screen entered and popped from
  // the screen left.
  std::string SwitchScreen(bool alternate);
  bool alternate_screen() const { return alternate_; }
  // Our modes set again after the shell's output touched them: on a screen it entered (the
  // keyboard protocol, which the kitty protocol keeps per screen), and after its full or soft
  // reset (bracketed paste, focus reports, the keyboard protocol).
  std::string KeyboardOnNewScreen() const;
  std::string OwnModesAfterReset() const;
  // The shell's own output switched the terminal's screen (it reached the terminal as written).
  void NoteAlternateScreen(bool alternate) { alternate_ = alternate; }

  // The keyboard the pop-up needs (modifyOtherKeys, to tell Ctrl+Enter from Enter) is switched on
  // while it is up, and off while Tambrix sleeps, so that the shell's keys come in the terminal's
  // own forms. Returns the switch, fenced by the device attributes question: until its answer
  // comes, keys may still be in the form the terminal had before. Until the first call the
  // keyboard is the pop-up's (tambcfg never sleeps).
  std::string PopUpKeyboard(bool up);
  // Which of our keyboard modes may have changed the keys the terminal sends now.
  KeyboardChange keyboard_change() const;

  // Learns from an answer of the terminal (a report or the keyboard flags the key decoder passed
  // on). Returns what to send the terminal now because of it (a mode it turned out to speak).
  std::string TakeAnswer(const KeyEvent& answer);

  // Start has asked the questions.
  bool asked() const { return asked_; }
  // All the questions Start asked have been answered.
  bool answered() const { return answered_; }
  // The terminal speaks the kitty keyboard protocol.
  bool kitty() const { return kitty_; }
  // The terminal tells Ctrl+Enter from Enter: it speaks the kitty protocol, or answered the
  // question for xterm's modifyOtherKeys (terminals that do not know it ignore the mode too).
  bool reports_ctrl_enter() const { return kitty_ || modify_other_keys_answered_; }
  // The terminal holds a frame back until it is complete (CSI ? 2026 h / l).
  bool synchronized_output() const { return synchronized_output_; }
  // Where the terminal's cursor stood on its own screen when we took the terminal over
  // (1-based), where it answered before the device attributes.
  std::optional<int> start_cursor_row() const { return start_cursor_row_; }
  std::optional<int> start_cursor_column() const { return start_cursor_column_; }
  // The terminal's default foreground and background colours as it answered the questions for
  // them (rgb:RRRR/GGGG/BBBB); empty where it did not.
  const std::string& foreground() const { return foreground_; }
  const std::string& background() const { return background_; }
  // The cursor style the terminal reported as its own (DECSCUSR's number), if it did.
  std::optional<int> own_cursor_style() const { return cursor_style_; }
  // The last cursor position the terminal reported, taken once.
  std::optional<CursorPosition> TakeCursorReport() { return std::exchange(cursor_report_, std::nullopt); }

  // What the answers told and what was switched on because of them, for the trace.
  std::string Summary() const;

 private:
  bool asked_ = false;
  bool answered_ = false;
  bool kitty_ = false;
  bool modify_other_keys_ = false;
  bool modify_other_keys_answered_ = false;
  bool pop_up_keyboard_ = true;
  int fences_awaited_ = 0;  // keyboard switches whose device attributes answer has not come
  bool synchronized_output_ = false;
  std::optional<int> cursor_style_;
  bool alternate_ = false;
  std::optional<int> start_cursor_row_;
  std::optional<int> start_cursor_column_;
  std::optional<CursorPosition> cursor_report_;
  std::string foreground_;
  std::string background_;
};

}  // namespace tambrix
