// The list file reader on any bytes: load them with the full capacity and with a small one, check
// that nothing outgrows the file, that saving and loading again gives the same list, and that a
// second save writes the same bytes as the first. Then the same for the list with one entry
// edited, in a UTF-8 locale: a UTF-8 or ASCII list keeps its edited entry's untouched characters
// and its typed ones through a save and a load.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "listedit/list_file.h"
#include "listedit/list_text.h"

namespace {

using namespace tambrix;

// Memory-backed where there is such a place, so the saves' flushes cost nothing.
std::filesystem::path MemoryBacked() {
  return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

struct Harness {
  testing_support::TempFolder folder{"tambrix-fuzz", MemoryBacked()};
  DriveMap drives{FixedEnvironment({{"TAMBRIX_DRIVE_C", folder.path.native()}}), "/"};
  DosFiles files{drives};
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// `unread`: the bytes the list's load left unread, which every save carries over.
void SaveAndCheck(Harness& h, const List& list, int capacity, const std::string& unread) {
  EditorPosition position;
  SaveList(h.files, "C:\\TAMBRIX.DAT", list);
  List again;
  ResetList(again, capacity);
  LoadList(h.files, "C:\\TAMBRIX.DAT", again, position);
  Check(again.count == list.count);
  // Every entry reads back as the bytes it was written as. A code page 437 list whose edit made
  // all its bytes valid UTF-8 reads back as a UTF-8 list: the same bytes, other cells.
  Check(WrittenEntries(again) == WrittenEntries(list));
  if (WritesUtf8(again) == WritesUtf8(list)) {
    for (int i = 1; i <= list.count; ++i) Check(again.Entry(i) == list.Entry(i));
  }
  // A save drops a closing end-of-file mark with nothing after it, and keeps every other byte.
  const std::string saved = testing_support::ReadBytes(h.folder / "tambrix.dat");
  const std::string unread_again = saved.substr(std::min<std::size_t>(again.unread_from, saved.size()));
  const bool mark_dropped =
      !unread.empty() && unread.back() == '\x1A' && unread_again == unread.substr(0, unread.size() - 1);
  Check(unread_again == unread || mark_dropped);

  // What a save writes reads back as itself: a second save changes nothing.
  SaveList(h.files, "C:\\TAMBRIX.DAT", again);
  Check(testing_support::ReadBytes(h.folder / "tambrix.dat") == saved);
}

// Typed text in the middle of entry 1: a code page 437 letter and the LF glyph, and the CR glyph
// where the list can keep it (a code page 437 list cannot: a CR ends its line in either form).
void EditAndCheck(Harness& h, List& list, int capacity, const std::string& unread) {
  if (list.count < 1) return;
  list.utf8_locale = true;
  std::string text = list.Entry(1);
  const std::string typed = list.encoding == ListEncoding::kCp437 ? "\x82\n" : "\x82\r\n";
  std::vector<int> sources(text.size());
  std::iota(sources.begin(), sources.end(), 0);
  text.insert(text.size() / 2, typed);
  sources.insert(sources.begin() + static_cast<std::ptrdiff_t>(sources.size() / 2), typed.size(), -1);
  ReplaceEntryText(list.At(1), text, sources);
  SaveAndCheck(h, list, capacity, unread);
}

void LoadAndSave(Harness& h, const std::string& bytes, int capacity) {
  testing_support::WriteBytes(h.folder / "tambrix.dat", bytes);
  List list;
  EditorPosition position;
  ResetList(list, capacity);
  LoadList(h.files, "C:\\TAMBRIX.DAT", list, position);
  Check(list.count >= 0 && list.count <= capacity);
  Check(list.entries.size() == static_cast<std::size_t>(capacity) + 1);
  const std::string unread = bytes.substr(std::min<std::size_t>(list.unread_from, bytes.size()));
  std::size_t kept = unread.size();
  for (const ListEntry& entry : list.entries)
    kept += entry.original ? entry.original->size() : entry.text.size();
  Check(kept <= bytes.size());

  SaveAndCheck(h, list, capacity, unread);
  EditAndCheck(h, list, capacity, unread);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadAndSave(harness, bytes, kListCapacity);
  LoadAndSave(harness, bytes, 3);
  return 0;
}
