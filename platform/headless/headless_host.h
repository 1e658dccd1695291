#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keystroke.h"

namespace tambrix {

// Thrown when the program waits for input that the test never scripted, so a test fails with a
// message instead of hanging.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ToneEvent {
  int hertz;
  double ticks;
  friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

// The host of the unit and scenario tests: a script of steps fed one at a time whenever the
// program polls an empty keyboard, a virtual clock, recorded tones and a fixed date.
class HeadlessHost : public Host {
 public:
  using Step = std::function<void(Pc&)>;

  // Scripting. Keys are pressed as on the keyboard (Ins toggles the Insert bit).
  HeadlessHost& Then(Step step);
  HeadlessHost& Key(std::uint8_t ch, std::uint8_t scan = 0);
  HeadlessHost& Extended(std::uint8_t scan);  // an extended key: character 0 and the scan code
  HeadlessHost& Type(std::string_view text);  // one keystroke per character
  // The shift-flag byte becomes `flags` (Insert kept as it is), as a press or release of shift keys.
  HeadlessHost& Shift(std::uint8_t flags);
  bool ScriptDone() const { return script_.empty(); }

  // Runs the next step, one clock tick later. False when the script is done.
  bool RunStep(Pc& pc);

  void Idle(Pc& pc) override;
  void Delay(Pc& pc, double ticks) override;
  void Tone(Pc& pc, int hertz, double ticks) override;
  CivilDate Today() const override { return today; }
  void SendToTerminal(Pc& /*pc*/, std::string_view bytes) override { sent_to_terminal.emplace_back(bytes); }

  std::vector<ToneEvent> tones;
  std::vector<std::string> sent_to_terminal;
  CivilDate today{1994, 12, 25};

 private:
  std::deque<Step> script_;
  double tick_fraction_ = 0;
};

// Reading the display back: row r (1-25) as its 80 character bytes, or as its 80 attributes.
std::string RowText(const Pc& pc, int row);
std::vector<std::uint8_t> RowAttributes(const Pc& pc, int row);
std::uint8_t CellChar(const Pc& pc, int row, int column);
std::uint8_t CellAttribute(const Pc& pc, int row, int column);

}  // namespace tambrix
