// The list file reader on any bytes: load them with the full capacity and with a small one, check
// that nothing outgrows the file, that saving and loading again gives the same list, and that a
// second save writes the same bytes as the first.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "listedit/list_file.h"
#include "support/temp_folder.h"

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
  for (const std::string& entry : list.entries) kept += entry.size();
  Check(kept <= bytes.size());

  SaveList(h.files, "C:\\TAMBRIX.DAT", list);
  List again;
  ResetList(again, capacity);
  LoadList(h.files, "C:\\TAMBRIX.DAT", again, position);
  Check(again.count == list.count);
  Check(again.entries == list.entries);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadAndSave(harness, bytes, kListCapacity);
  LoadAndSave(harness, bytes, 3);
  return 0;
}
