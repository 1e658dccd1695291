#pragma once

namespace tambrix {

class Pty;
class TerminalHost;
struct ShellModes;

// After the unload: the shell's PTY joined straight to the terminal, byte for byte both ways, at
// the terminal's size and following its resizes, until the shell ends. The terminal keeps raw
// input; only Tambrix's own modes are undone, and the input modes the shell's programs set
// (`modes`: bracketed paste, focus and mouse reports) are the terminal's from then on. The screen
// stays as it is, with the terminal's cursor at the shell's. Returns the shell's exit status.
int RelayShell(TerminalHost& terminal, Pty& pty, const ShellModes& modes);

}  // namespace tambrix
