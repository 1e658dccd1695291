// A list file of 1 GiB that is almost all a hole (a list cut to a huge size by mistake): what a
// pop-up's load and a save cost in time and in memory. The peak resident memory of the process is
// the figure to watch: run one benchmark per process (--benchmark_filter) to see each alone, next to
// BM_LoadFullList of list_file_bench for a full list of ordinary entries.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"
#include "listedit/list_file.h"

namespace {

using namespace tambrix;

constexpr std::uint64_t kHugeSize = 1ULL << 30;

struct HugeSparseList {
  testing_support::TempFolder folder{"tambrix-bench"};
  DriveMap drives{FixedEnvironment({{"TAMBRIX_DRIVE_C", folder.path.native()}}), "/"};
  DosFiles files{drives};
  std::filesystem::path file = folder / "TAMBRIX.DAT";

  explicit HugeSparseList(bool other_link) {
    std::string head;
    for (int i = 1; i <= 100; ++i) head += "entry " + std::to_string(i) + "\r\n";
    testing_support::WriteBytes(file, head);
    std::filesystem::resize_file(file, kHugeSize);
    // A second name makes the save write over the file in place, through a recovery file.
    if (other_link) std::filesystem::create_hard_link(file, folder / "OTHER.DAT");
  }
};

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoadHugeSparseList(benchmark::State& state) {
  HugeSparseList huge(false);
  List list;
  EditorPosition position;
  for (auto _ : state) {
    ResetList(list);
    LoadList(huge.files, "C:\\TAMBRIX.DAT", list, position);
    benchmark::DoNotOptimize(list.entries.data());
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_LoadHugeSparseList)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg 0: through a new file put in the old one's place; 1: in place.
void BM_SaveHugeSparseList(benchmark::State& state) {
  HugeSparseList huge(state.range(0) == 1);
  List list;
  EditorPosition position;
  ResetList(list);
  LoadList(huge.files, "C:\\TAMBRIX.DAT", list, position);
  for (auto _ : state) {
    list.Entry(1) += "!";  // the tail moves by a byte at every save
    SaveList(huge.files, "C:\\TAMBRIX.DAT", list);
    state.PauseTiming();
    ResetList(list);
    LoadList(huge.files, "C:\\TAMBRIX.DAT", list, position);
    state.ResumeTiming();
  }
  struct stat info {};
  stat(huge.file.c_str(), &info);
  state.counters["allocated_MB"] = static_cast<double>(info.st_blocks) * 512 / (1 << 20);
  ReportPeakMemory(state);
}
BENCHMARK(BM_SaveHugeSparseList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
