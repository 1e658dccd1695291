#pragma once

#include <string_view>

namespace tambrix {

class Pc;

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// What the emulated PC needs from the world around it. The terminal host connects it to a real
// terminal and a shell; the headless host to a test script.
class Host {
 public:
  virtual ~Host() = default;

  // The program found the keyboard buffer empty while awake: show the display and take input into
  // the keyboard buffer. May block until something arrives.
  virtual void Idle(Pc& pc) = 0;

  // The program pauses for a number of 18.2 Hz clock ticks.
  virtual void Delay(Pc& pc, double ticks) = 0;

  // A speaker tone of the given frequency and length in clock ticks. The program waits for it.
  virtual void Tone(Pc& pc, int hertz, double ticks) = 0;

  virtual CivilDate Today() const = 0;

  // Bytes for the terminal the PC's screen is shown on, beside the screen itself: a request the
  // terminal carries out for the host's desktop (the clipboard). Never one that it answers.
  virtual void SendToTerminal(Pc& pc, std::string_view bytes) = 0;
};

}  // namespace tambrix
