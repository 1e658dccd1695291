#pragma once

#include <string>
#include <string_view>

namespace tambrix {

class Pc;

// Puts UTF-8 text on the system clipboard through the terminal: the OSC 52 sequence that sets the
// clipboard selection, which kitty, foot, WezTerm, Alacritty, xterm (where allowed) and tmux (with
// set-clipboard on) carry out, also over ssh. It only ever sets: a read would have the terminal
// answer with the clipboard's contents into the keyboard, so none is asked for.
void CopyToClipboard(Pc& pc, std::string_view utf8);

// The sequence for `utf8`: ESC ] 52 ; c ; the text in base64, ST.
std::string ClipboardSequence(std::string_view utf8);

}  // namespace tambrix
