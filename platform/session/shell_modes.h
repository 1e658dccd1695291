#pragma once

#include <cstdint>

namespace tambrix {

// The mouse reporting a program of the shell asked for (DECSET 9, 1000, 1002, 1003).
enum class MouseTracking : std::uint8_t {
  kNone,
  kPress,      // 9: presses only, the X10 form
  kClick,      // 1000: presses and releases
  kDrag,       // 1002: and motion with a button held
  kAnyMotion,  // 1003: and all motion
};

// How mouse reports are written (DECSET 1005, 1006, 1015, 1016).
enum class MouseEncoding : std::uint8_t {
  kDefault,    // CSI M and three bytes, 32 added
  kUtf8,       // 1005: the same, coordinates as UTF-8 characters
  kSgr,        // 1006: CSI < b ; x ; y M/m
  kUrxvt,      // 1015: CSI b ; x ; y M
  kSgrPixels,  // 1016: SGR with pixel coordinates (taken as cells here)
};

// What the shell's programs set that decides the bytes their keys, pastes and mouse are sent as:
// the shell's terminal's input modes, as the shadow screen follows them. A fresh terminal, and a
// full reset, leave the defaults below.
struct ShellModes {
  bool cursor_keys_application = false;  // DECCKM (DECSET 1): arrows as ESC O A
  bool keypad_application = false;       // DECKPAM / DECKPNM (ESC = / ESC >)
  bool newline = false;                  // LNM (SM 20): Enter sends CR LF
  bool bracketed_paste = false;          // DECSET 2004
  bool focus_reports = false;            // DECSET 1004
  bool alternate_scroll = false;         // DECSET 1007: the wheel as arrows on the alternate screen
  MouseTracking mouse = MouseTracking::kNone;
  MouseEncoding mouse_encoding = MouseEncoding::kDefault;
  friend bool operator==(const ShellModes&, const ShellModes&) = default;
};

}  // namespace tambrix
