#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/sequence_table.h"
#include "platform/session/vt_parser.h"

namespace tambrix {

// The rows of the sequence table that parsed bytes land in, found with the lookups the shadow
// screen makes (each mode of SM, RM, DECSET, DECRST and DECRQM by its own row), and what lands
// in none: each such item described, and the text outside sequences.
class SequenceRows final : public VtHandler {
 public:
  std::set<const SequenceRow*> rows;
  std::vector<std::string> misses;
  std::string text;

 private:
  void Add(const SequenceRow* row, std::string_view item) {
    if (row != nullptr) {
      rows.insert(row);
    } else {
      misses.emplace_back(item);
    }
  }
  static std::string Described(std::string_view introducer, const VtSequence& sequence) {
    std::string shown(introducer);
    if (sequence.marker != 0) shown += std::string(" ") + sequence.marker;
    for (int i = 0; i < sequence.count; ++i) {
      if (i > 0) shown += sequence.parameters[i].sub ? " :" : " ;";
      if (sequence.parameters[i].value >= 0) shown += " " + std::to_string(sequence.parameters[i].value);
    }
    for (int i = 0; i < sequence.intermediate_count; ++i)
      shown += std::string(" ") + sequence.intermediates[i];
    return shown + " " + sequence.final;
  }
  static bool TakesModes(ScreenOp op) {
    return op == ScreenOp::kSetModes || op == ScreenOp::kResetModes || op == ScreenOp::kSetDecModes ||
           op == ScreenOp::kResetDecModes || op == ScreenOp::kRequestMode || op == ScreenOp::kRequestDecMode;
  }

  void Text(std::string_view printed) override { text += printed; }
  void Control(std::uint8_t code) override { Add(FindControl(code), "control " + std::to_string(code)); }
  void Escape(const VtSequence& sequence) override { Add(FindEscape(sequence), Described("ESC", sequence)); }
  void Csi(const VtSequence& sequence) override {
    const SequenceRow* row = FindCsi(sequence);
    Add(row, Described("CSI", sequence));
    if (row == nullptr || !TakesModes(row->op)) return;
    const bool dec = sequence.marker == '?';
    for (int i = 0; i < sequence.count; ++i) {
      const int number = sequence.parameters[i].value;
      Add(FindMode(dec, number), std::string(dec ? "DEC mode " : "mode ") + std::to_string(number));
    }
  }
  void Osc(const VtOsc& osc) override {
    Add(FindOsc(osc),
        osc.letter != 0 ? std::string("ESC ] ") + osc.letter : "OSC " + std::to_string(osc.number));
  }
  void Dcs(const VtSequence& header, std::string_view) override {
    Add(FindDcs(header), Described("DCS", header));
  }
  void DroppedString(VtString kind) override {
    Add(FindString(kind), "string " + std::to_string(static_cast<int>(kind)));
  }
};

}  // namespace tambrix
