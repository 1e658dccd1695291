#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resident_host.h"

namespace tambrix {

class HeadlessHost;
class Pc;

// The resident side of the headless host. While the program sleeps, the HeadlessHost's script
// goes on one step per clock tick: a step that changes the shift flags is a key press or release
// for the hot key, every step is followed by a timer tick, and the end of the script is the end
// of the world (the shell exits). Steps may call the services themselves, for example to make an
// installed-test call.
class HeadlessResidentHost : public ResidentHost {
 public:
  HeadlessResidentHost(HeadlessHost& host, Pc& pc) : host_(host), pc_(pc) {}

  std::optional<int> RunAsleep(ResidentServices& services) override;
  void CallMultiplex(RegisterImage& regs) override;
  bool InterruptedProgramStartedFirst() override { return started_first; }
  bool HooksStillOurs() override { return hooks_ours; }
  bool ReportsModifierKeys() override { return reports_modifier_keys; }
  bool ReportsCtrlEnter() override { return reports_ctrl_enter; }
  void ReportOnStandardError(std::string_view line) override;
  void ReportAfterwards(std::string_view line) override;
  int Leave() override;

  // Interrupt 2Fh as this program sees it; empty when no resident copy is reachable.
  std::function<void(RegisterImage&)> multiplex;
  bool started_first = true;
  bool hooks_ours = true;
  bool reports_modifier_keys = true;
  bool reports_ctrl_enter = true;
  int exit_status = 0;  // what the end of the world, and leaving, give the program

  std::string standard_error;  // every line reported, each followed by "\n"
  std::string afterwards;      // the same for the lines reported afterwards
  bool left = false;

 private:
  HeadlessHost& host_;
  Pc& pc_;
};

}  // namespace tambrix
