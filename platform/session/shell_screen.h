#pragma once

#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/session/scrollback.h"
#include "platform/session/sequence_guard.h"

namespace tambrix {

// The interrupted program's side of the PC screen: the shell's output, parsed by libvterm's state
// layer, drawn straight into the PC's display buffer and console cursor. The display buffer is
// the main screen while the shell shows it; the other screen (main or alternate) waits here.
class ShellScreen {
 public:
  explicit ShellScreen(Pc& pc);
  ~ShellScreen();
  ShellScreen(const ShellScreen&) = delete;
  ShellScreen& operator=(const ShellScreen&) = delete;

  // Output of the shell, in pieces as they were read. A UTF-8 sequence cut at the end of a piece
  // waits for the next one. Where the console cursor has been moved since (start-up output, an
  // answer printed at the cursor), the shell's output continues from there, as on the PC.
  // Plain text that scrolls off again within the piece is drawn without the parser, unless
  // `parse_everything` (for comparing the two ways).
  void Feed(std::string_view bytes);
  void set_parse_everything(bool parse_everything) { parse_everything_ = parse_everything; }

  // libvterm's state of the shell's terminal, whose modes the shell's keyboard encodes keys by.
  VTerm* vterm() { return vterm_; }

  // Bytes for the shell's PTY: answers to the shell's queries (cursor position, device
  // attributes) and what its keyboard queued. Taking them empties the queue.
  void QueueForShell(std::string_view bytes) { output_.append(bytes); }
  std::string TakeOutput();

  // Bells rung since the last call.
  int TakeBells();

  bool AlternateScreen() const { return alternate_; }

  // The mouse reporting the shell's program asked for: a VTERM_PROP_MOUSE value.
  int mouse_mode() const { return mouse_mode_; }

  // The lines that scrolled off the top of the main screen.
  const Scrollback& scrollback() const { return scrollback_; }

  // libvterm's own state, for comparing it.
  VTermState* state() { return state_; }

 private:
  struct Pen {
    int foreground = 7;
    int background = 0;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
  };

  int PutGlyph(const VTermGlyphInfo& info, VTermPos pos);
  int MoveCursor(VTermPos pos);
  int ScrollRect(VTermRect rect, int downward, int rightward);
  int MoveRect(VTermRect dest, VTermRect src);
  int Erase(VTermRect rect);
  int SetPenAttr(VTermAttr attr, const VTermValue& value);
  int SetTermProp(VTermProp prop, const VTermValue& value);
  void SetPen(const Pen& pen);
  void SwitchScreen(bool alternate);
  void FollowConsoleCursor();
  void Write(std::string_view bytes);
  void Parse(std::string_view bytes);
  void Input(std::string_view part);
  void AnswerDeviceControl(std::string_view request);
  bool TakesPlainText();

  static const VTermStateCallbacks kCallbacks;

  Pc& pc_;
  std::uint8_t* cells_ = nullptr;  // the display buffer the shell draws in, found anew by Feed
  VTerm* vterm_;
  VTermState* state_;
  Pen pen_;
  std::uint8_t glyph_attribute_ = 0x07;  // what the pen writes
  std::uint8_t erase_attribute_ = 0x07;  // what erased and scrolled-in cells get
  VTermPos cursor_{0, 0};                // where libvterm last put the cursor
  SequenceGuard guard_;
  bool string_escape_held_ = false;  // an ESC inside a string, not yet given to libvterm
  std::string input_;                // the write being given to libvterm
  bool repeatable_ = false;          // the last glyph has a width, so REP can repeat it
  bool alternate_ = false;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  std::array<std::uint8_t, Pc::kScreenBytes> other_screen_{};
  char held_back_[4] = {};  // an incomplete UTF-8 sequence from the end of the last piece
  std::size_t held_back_size_ = 0;
  std::string output_;
  int bells_ = 0;
  Scrollback scrollback_;
  bool parse_everything_ = false;
};

}  // namespace tambrix
