#include "listedit/failure_handler.h"

#include <cmath>

#include "listedit/dialogs.h"
#include "listedit/list_file.h"
#include "platform/host.h"
#include "platform/speaker.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// The standard beep: timer divisor 1492 of the 1193182 Hz timer clock, sounding 4.5 of the 8
// ticks that the program pauses for.
constexpr double kTimerClockHertz = 1193182.0;
constexpr double kBeepDivisor = 1492.0;
constexpr double kBeepTicks = 4.5;
constexpr double kBeepPauseTicks = 8.0;

void StandardBeep(Pc& pc) {
  Sound(pc, static_cast<int>(std::lround(kTimerClockHertz / kBeepDivisor)), kBeepTicks);
  pc.host().Delay(pc, kBeepPauseTicks - kBeepTicks);
}

}  // namespace

void HandleFailure(Toolkit& tk, int code, EditorPosition& pos) {
  StandardBeep(tk.pc);
  const ScreenImage saved = SaveScreen(tk);
  MessageBox(tk, FailureMessage(code), "");
  WaitAnyKey(tk);
  RestoreScreen(tk, saved);
  pos = EditorPosition{.entry = 1, .row = 3, .column = 0};
}

}  // namespace tambrix
