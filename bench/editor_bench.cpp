// The editor's work on a full list: a search that finds nothing, a sort, and one Down keystroke.

#include <benchmark/benchmark.h>

#include <string>

#include "harness/full_list.h"
#include "harness/printer_port.h"
#include "listedit/editor.h"
#include "listedit/list.h"
#include "listedit/list_file.h"
#include "listedit/search.h"
#include "listedit/sort.h"
#include "platform/headless/headless_host.h"
#include "platform/printer.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

using testing_support::FullList;

void BM_FindNextNothingFound(benchmark::State& state) {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  const List list = FullList();
  SearchState search;
  EditorPosition pos;
  for (auto _ : state) {
    search.phrase = {"copy a:"};  // the colon occurs in no entry
    search.next = 1;
    host.Key(keys::kEnter);  // closes the end message
    FindNext(tk, list, search, pos);
    benchmark::DoNotOptimize(search.next);
  }
  state.SetItemsProcessed(state.iterations() * kListCapacity);
}
BENCHMARK(BM_FindNextNothingFound)->Unit(benchmark::kMillisecond);

void BM_SortListFull(benchmark::State& state) {
  const List unsorted = FullList();
  List list;
  for (auto _ : state) {
    state.PauseTiming();
    list = unsorted;
    state.ResumeTiming();
    SortList(list);
    benchmark::DoNotOptimize(list.entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kListCapacity);
}
BENCHMARK(BM_SortListFull)->Unit(benchmark::kMillisecond);

// Down on the bottom row of the window: the window scrolls one line and the next entry is edited.
void BM_EditorDownKeystroke(benchmark::State& state) {
  constexpr int kKeysPerCall = 100;
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  InitScreenToolkit(tk);
  testing_support::RecordingPort port;
  PrinterChannel printer{port};
  const EditorLayout layout;
  List list = FullList();
  EditorPosition pos;
  host.Key(keys::kEsc);
  EditList(tk, list, pos, layout, printer);  // draws the window once
  for (auto _ : state) {
    state.PauseTiming();
    pos = {17, layout.bottom, 0};
    for (int i = 0; i < kKeysPerCall; ++i) host.Extended(keys::kDown);
    host.Key(keys::kEsc);
    state.ResumeTiming();
    EditList(tk, list, pos, layout, printer);
  }
  state.counters["time_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kKeysPerCall),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorDownKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tambrix
