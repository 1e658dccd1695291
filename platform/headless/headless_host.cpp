/*
 * Runs the program from a test script. Scripting calls queue steps, and each time the program
 * finds the keyboard empty, Idle runs one step a clock tick later; it throws when no step is left.
 * Delays and tones move the virtual clock, keeping fractions of a tick between calls, and the
 * display is read back cell by cell.
 */
#include "platform/headless/headless_host.h"

#include "platform/pc.h"

namespace tambrix {

HeadlessHost& HeadlessHost::Then(Step step) {
  script_.push_back(std::move(step));
  return *this;
}

HeadlessHost& HeadlessHost::Key(std::uint8_t ch, std::uint8_t scan) {
  return Then([key = Keystroke{ch, scan}](Pc& pc) { pc.PressKey(key); });
}

HeadlessHost& HeadlessHost::Extended(std::uint8_t scan) { return Key(0, scan); }

HeadlessHost& HeadlessHost::Type(std::string_view text) {
  // Each character goes in as its byte with scan code 0.
  for (char c : text) Key(static_cast<std::uint8_t>(c));
  return *this;
}

HeadlessHost& HeadlessHost::Shift(std::uint8_t flags) {
  return Then([flags](Pc& pc) {
    // Only the Insert bit is kept from the old flags, since Ins toggles it as a key press and not
    // as a held shift key.
    pc.SetShiftFlags(
        static_cast<std::uint8_t>((pc.ShiftFlags() & shift::kInsert) | (flags & ~shift::kInsert)));
  });
}

bool HeadlessHost::RunStep(Pc& pc) {
  if (script_.empty()) return false;
  Step step = std::move(script_.front());
  script_.pop_front();
  // The tick comes before the step, so the step sees the clock already moved on.
  pc.AdvanceTicks(1);
  step(pc);
  return true;
}

void HeadlessHost::Idle(Pc& pc) {
  if (!RunStep(pc)) throw ScriptExhausted("the program waits for input the test did not script");
}

void HeadlessHost::Delay(Pc& pc, double ticks) {
  // Fractions carry over: a first delay of 0.5 ticks advances nothing, and a second one advances
  // one tick.
  tick_fraction_ += ticks;
  const auto whole = static_cast<std::uint32_t>(tick_fraction_);
  tick_fraction_ -= whole;
  pc.AdvanceTicks(whole);
}

void HeadlessHost::Tone(Pc& pc, int hertz, double ticks) {
  tones.push_back({hertz, ticks});
  Delay(pc, ticks);
}

std::string RowText(const Pc& pc, int row) {
  std::string text(Pc::kColumns, ' ');
  for (int c = 1; c <= Pc::kColumns; ++c) text[c - 1] = static_cast<char>(CellChar(pc, row, c));
  return text;
}

std::vector<std::uint8_t> RowAttributes(const Pc& pc, int row) {
  std::vector<std::uint8_t> attrs(Pc::kColumns);
  for (int c = 1; c <= Pc::kColumns; ++c) attrs[c - 1] = CellAttribute(pc, row, c);
  return attrs;
}

std::uint8_t CellChar(const Pc& pc, int row, int column) {
  // Each cell is two bytes, character then attribute, row after row: row 1 column 1 is byte 0, and
  // row 2 column 1 is byte 160.
  return pc.ActiveDisplay()[((row - 1) * Pc::kColumns + (column - 1)) * 2];
}

std::uint8_t CellAttribute(const Pc& pc, int row, int column) {
  return pc.ActiveDisplay()[((row - 1) * Pc::kColumns + (column - 1)) * 2 + 1];
}

}  // namespace tambrix
