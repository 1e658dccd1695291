// One step of F2's search as the phrase is typed, over a full list: what each keystroke costs
// before the window shows it. The goal is well under 5 ms a step, so typing never waits.

#include <benchmark/benchmark.h>

#include <string>

#include "harness/full_list.h"
#include "listedit/list.h"
#include "listedit/list_file.h"
#include "listedit/list_window.h"
#include "listedit/live_search.h"
#include "platform/headless/headless_host.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// A full list whose last entry holds the phrase.
List FullList(const std::string& last) {
  List list = testing_support::FullList();
  list.Entry(kListCapacity) = last;
  return list;
}

// The phrase typed so far is found only in the last entry (arg 1) or nowhere (arg 0): every step
// scans the whole list, then draws the window or the note.
void BM_LiveSearchStep(benchmark::State& state) {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  const List list = FullList(state.range(0) ? "ssh -p 2222 deploy@host // the one" : "ls");
  const EditorLayout layout;
  const ScreenImage behind = SaveScreen(tk);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ShowFirstMatch(tk, list, layout, behind, "ssh -p 2222 deploy@"));
  }
  state.SetItemsProcessed(state.iterations() * kListCapacity);
}
BENCHMARK(BM_LiveSearchStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tambrix
