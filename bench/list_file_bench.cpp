// Loading and saving a full list: the capacity's number of entries, each as wide as the editor's
// field (78 characters). A save includes putting the new file safely in place.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "listedit/list_file.h"
#include "support/temp_folder.h"

namespace {

using namespace tambrix;

struct FullList {
  testing_support::TempFolder folder{"tambrix-bench"};
  DriveMap drives{FixedEnvironment({{"TAMBRIX_DRIVE_C", folder.path.native()}}), "/"};
  DosFiles files{drives};
  List list;
  std::size_t bytes = 0;

  FullList() {
    ResetList(list);
    for (int i = 1; i <= list.capacity; ++i) {
      list.Entry(i) = std::string(78, static_cast<char>('A' + i % 26));
      list.Entry(i).replace(0, std::to_string(i).size(), std::to_string(i));
    }
    list.count = list.capacity;
    SaveList(files, "C:\\TAMBRIX.DAT", list);
    bytes = std::filesystem::file_size(folder / "TAMBRIX.DAT");
  }
};

void BM_LoadFullList(benchmark::State& state) {
  FullList full;
  List list;
  EditorPosition position;
  for (auto _ : state) {
    ResetList(list);
    LoadList(full.files, "C:\\TAMBRIX.DAT", list, position);
    benchmark::DoNotOptimize(list.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.bytes));
}
BENCHMARK(BM_LoadFullList)->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
  FullList full;
  for (auto _ : state) SaveList(full.files, "C:\\TAMBRIX.DAT", full.list);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.bytes));
}
BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMillisecond);

}  // namespace
