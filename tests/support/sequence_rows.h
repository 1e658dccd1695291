#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/session/sequence_table.h"
#include "platform/session/vt_parser.h"

namespace tambrix::testing_support {

// The rows of the sequence table that parsed bytes land in, found as the shadow screen finds
// them (each parameter of a mode sequence in its mode's row); what lands in none, and the text.
class SequenceRows final : public VtHandler {
 public:
  std::set<const SequenceRow*> rows;
  std::vector<std::string> unmatched;  // a description of each item without a row
  std::string text;

 private:
  void Add(const SequenceRow* row, const std::string& what) {
    if (row != nullptr) {
      rows.insert(row);
    } else {
      unmatched.push_back(what);
    }
  }
  static std::string Describe(const char* form, const VtSequence& sequence) {
    std::string what = form;
    if (sequence.marker != 0) what += sequence.marker;
    what += " ";
    what.append(sequence.intermediates.data(), sequence.intermediate_count);
    what += sequence.final;
    return what;
  }
  void Text(std::string_view bytes) override { text += bytes; }
  void Control(std::uint8_t code) override { Add(FindControl(code), "control " + std::to_string(code)); }
  void Escape(const VtSequence& sequence) override { Add(FindEscape(sequence), Describe("ESC", sequence)); }
  void Csi(const VtSequence& sequence) override {
    const SequenceRow* row = FindCsi(sequence);
    Add(row, Describe("CSI", sequence));
    if (row == nullptr) return;
    const bool dec = sequence.marker == '?';
    const bool modes = row->op == ScreenOp::kSetModes || row->op == ScreenOp::kResetModes ||
                       row->op == ScreenOp::kSetDecModes || row->op == ScreenOp::kResetDecModes ||
                       row->op == ScreenOp::kRequestMode || row->op == ScreenOp::kRequestDecMode;
    for (int i = 0; modes && i < sequence.count; ++i) {
      const int mode = sequence.parameters[i].value;
      Add(FindMode(dec, mode), std::string(dec ? "DEC mode " : "mode ") + std::to_string(mode));
    }
  }
  void Osc(const VtOsc& osc) override { Add(FindOsc(osc), "OSC " + std::to_string(osc.number)); }
  void Dcs(const VtSequence& header, std::string_view) override {
    Add(FindDcs(header), Describe("DCS", header));
  }
  void DroppedString(VtString kind) override {
    Add(FindString(kind), "string " + std::to_string(static_cast<int>(kind)));
  }
};

}  // namespace tambrix::testing_support
