#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tambrix {

class ResidentServices;
struct RegisterImage;

// What only the host knows about the world a resident program lives in. The terminal host answers
// from the session (its shell, its PTY, its installed-test socket); the headless host from a test
// script.
class ResidentHost {
 public:
  virtual ~ResidentHost() = default;

  // The program sleeps: runs the interrupted program and passes the world's events to `services`
  // (ShiftFlagsChanged after every key press or release that changes the shift flags, KeyPressed,
  // TimerTick at 18.2 Hz, InstalledTestCall) until services.WakePending(); then returns nothing.
  // When the world ends first (the session's shell has exited), returns the status the program
  // should exit with.
  virtual std::optional<int> RunAsleep(ResidentServices& services) = 0;

  // Issues interrupt 2Fh with these registers to a resident copy reachable from here, and leaves
  // its answer in them. Where there is none the vector is not set: nothing is issued and the
  // registers stay as they are.
  virtual void CallMultiplex(RegisterImage& regs) = 0;

  // The unload conditions, asked at the moment of unloading a program woken by the hot key.
  // The interrupted program was started before Tambrix, as the command prompt is: on the terminal,
  // the session's shell itself is in the foreground, not a program started from it.
  virtual bool InterruptedProgramStartedFirst() = 0;
  // Nothing has taken over what Tambrix hooked at installation since then: on the terminal, the
  // session still owns its keyboard input and its installed-test socket.
  virtual bool HooksStillOurs() = 0;

  // The keyboard reports Ctrl and Alt held on their own, so that holding them can wake the
  // program; where it does not, only the Ctrl+Alt+Space chord does.
  virtual bool ReportsModifierKeys() = 0;
  // The keyboard tells Ctrl+Enter from Enter; where it does not, the program's screens name
  // Ctrl+J, the same key to the program, in its place.
  virtual bool ReportsCtrlEnter() = 0;

  // One line of text for the standard error device.
  virtual void ReportOnStandardError(std::string_view line) = 0;
  // One line for the user's standard error once the program has ended and the terminal is theirs
  // again: what the program's own report on the PC's screen cannot say.
  virtual void ReportAfterwards(std::string_view line) = 0;

  // The interrupted program's own text of the PC's row `row`, columns `first` to `last` (1-based),
  // each cell's characters in UTF-8, where the host keeps more of it than the code page 437 image
  // on the PC's screen (the shell's screen does) and the cells still show that image; nothing
  // where the PC's cells are all there is.
  virtual std::optional<std::string> ScreenText(int /*row*/, int /*first*/, int /*last*/) {
    return std::nullopt;
  }

  // The program has unloaded and leaves memory: the interrupted program goes on without it (the
  // terminal host relays the shell straight to the terminal until it ends). Returns the status
  // the program exits with.
  virtual int Leave() = 0;
};

}  // namespace tambrix
