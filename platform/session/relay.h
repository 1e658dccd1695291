#pragma once

namespace tambrix {

class Pty;
class TerminalHost;

// After the unload: the shell's PTY joined straight to the terminal, byte for byte both ways, at
// the terminal's size and following its resizes, until the shell ends. The terminal keeps raw
// input but gets the keyboard modes the shell expects; the picture the emulation left stays
// where it is, with the terminal's cursor at the shell's. Returns the shell's exit status.
int RelayShell(TerminalHost& terminal, Pty& pty);

}  // namespace tambrix
