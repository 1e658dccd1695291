// Loading and saving a full list: the capacity's number of entries, each as wide as the editor's
// field (78 characters), in code page 437 and in UTF-8 (a few characters of two and three bytes
// in every entry). A save includes putting the new file safely in place.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"
#include "listedit/list_file.h"
#include "listedit/list_text.h"

namespace {

using namespace tambrix;

struct FullList {
  testing_support::TempFolder folder{"tambrix-bench"};
  DriveMap drives{FixedEnvironment({{"TAMBRIX_DRIVE_C", folder.path.native()}}), "/"};
  DosFiles files{drives};
  List list;
  std::size_t bytes = 0;

  explicit FullList(bool utf8 = false) {
    ResetList(list);
    for (int i = 1; i <= list.capacity; ++i) {
      std::string text(utf8 ? 72 : 78, static_cast<char>('A' + i % 26));
      text.replace(0, std::to_string(i).size(), std::to_string(i));
      if (utf8) text += "\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5";  // é€日é€日
      list.At(i) = utf8 ? EntryFromOriginal(text) : ListEntry{.text = text, .original = std::nullopt};
    }
    list.count = list.capacity;
    list.encoding = utf8 ? ListEncoding::kUtf8 : ListEncoding::kCp437;
    SaveList(files, "C:\\TAMBRIX.DAT", list);
    bytes = std::filesystem::file_size(folder / "TAMBRIX.DAT");
  }
};

void BM_LoadFullList(benchmark::State& state) {
  FullList full(state.range(0) != 0);
  List list;
  EditorPosition position;
  for (auto _ : state) {
    ResetList(list);
    LoadList(full.files, "C:\\TAMBRIX.DAT", list, position);
    benchmark::DoNotOptimize(list.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.bytes));
}
BENCHMARK(BM_LoadFullList)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
  FullList full(state.range(0) != 0);
  for (auto _ : state) SaveList(full.files, "C:\\TAMBRIX.DAT", full.list);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * full.bytes));
}
BENCHMARK(BM_SaveFullList)->Arg(0)->Arg(1)->ArgName("utf8")->Unit(benchmark::kMillisecond);

}  // namespace
