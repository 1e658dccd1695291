#include "listedit/list_file.h"

#include <algorithm>
#include <new>

#include "listedit/list_file_sight.h"
#include "listedit/list_text.h"
#include "platform/failure.h"

namespace tambrix {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr char kEndOfFile = 0x1A;

// What a save writes after the list of what its load left unread. An end-of-file mark with nothing
// after it is only the file's DOS ending, not text: a save writes no such mark. Text after a mark
// stays, marks and all, so nothing the user never saw is lost.
std::string_view UnreadTextToKeep(std::string_view unloaded) {
  if (!unloaded.empty() && unloaded.find(kEndOfFile) == unloaded.size() - 1) unloaded.remove_suffix(1);
  return unloaded;
}

// Runs a piece of list-file work with its DOS errors and memory exhaustion turned into failures.
template <typename Work>
void WithFailureCodes(Work work) {
  try {
    work();
  } catch (const DosError& error) {
    throw Failure{FailureCode(error)};
  } catch (const std::bad_alloc&) {
    throw Failure{failure::kOutOfMemory};
  }
}

// A file that holds LFs but not a single CR was written by a Linux tool (an editor, echo >>): its
// lines end at LF. Any CR marks the DOS form, whose lines end at CR and where a LF alone is a
// character of an entry. A file that cannot be read through is taken for the DOS form: the load
// then meets the fault where it lies and keeps what it read before it.
bool HoldsLfLines(DosFiles& files, std::string_view path) {
  try {
    DosFile file(files, path, OpenMode::kRead);
    bool lf = false;
    for (std::string chunk; !(chunk = files.Read(file.handle(), kChunk)).empty();) {
      if (chunk.find('\r') != std::string::npos) return false;
      lf = lf || chunk.find('\n') != std::string::npos;
    }
    file.Close();
    return lf;
  } catch (const DosError&) {
    return false;
  }
}

// Splits the text of a file without CRs into LF-ended lines, up to the list's capacity; what
// lies beyond it is kept for the save.
int SplitLfLines(std::string_view text, List& list) {
  int lines = 0;
  std::size_t at = 0;
  while (lines < list.capacity && at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    list.Entry(++lines) = text.substr(at, end - at);
    at = end + 1;
  }
  list.unloaded = text.substr(std::min(at, text.size()));
  return lines;
}

}  // namespace

void ResetList(List& list, int capacity) {
  list.entries.assign(static_cast<std::size_t>(capacity) + 1, ListEntry());
  list.capacity = capacity;
  list.count = 1;
  list.unloaded.clear();
  list.line_end = "\r\n";
  list.load_complete = true;
  list.loaded_from.reset();
  list.encoding = ListEncoding::kAscii;
}

bool ListFileExists(DosFiles& files, std::string_view path) {
  try {
    return files.FindFile(path).has_value();
  } catch (const DosError&) {
    return false;
  }
}

void LoadList(DosFiles& files, std::string_view path, List& list, EditorPosition& position) {
  list.entries.assign(static_cast<std::size_t>(list.capacity) + 1, ListEntry());
  list.unloaded.clear();
  list.load_complete = false;
  WithFailureCodes([&] {
    const bool lf_lines = HoldsLfLines(files, path);
    DosFile file(files, path, OpenMode::kRead);
    int lines = 0;
    if (lf_lines) {
      list.line_end = "\n";
      // With no CR in the file, one text line runs to its end (or to a 0x1A).
      lines = SplitLfLines(files.ReadLine(file.handle()).value_or(std::string()), list);
    } else {
      list.line_end = "\r\n";
      while (lines < list.capacity && !files.AtEnd(file.handle())) {
        list.Entry(++lines) = files.ReadLine(file.handle()).value_or(std::string());
      }
    }
    for (std::string chunk; !(chunk = files.Read(file.handle(), kChunk)).empty();) {
      list.unloaded += chunk;
    }
    list.loaded_from = SightThroughHandle(files, file.handle());
    file.Close();
    list.count = lines;
    DecodeLoadedText(list);
  });
  list.load_complete = true;
  position = kEditorHome;
}

void SaveList(DosFiles& files, std::string_view path, const List& list) {
  if (!list.load_complete) throw Failure{failure::kListNotFullyRead};
  WithFailureCodes([&] {
    std::string bytes = WrittenEntries(list);
    bytes += UnreadTextToKeep(list.unloaded);
    DosFile file(files, path, OpenMode::kReplace);
    if (files.Write(file.handle(), bytes) < bytes.size() || !files.Flush(file.handle())) {
      throw Failure{failure::kDiskFull};
    }
    file.Close();
  });
}

void AppendEntry(List& list, EditorPosition& position, std::string_view text,
                 std::optional<std::string_view> original) {
  ListEntry entry = original ? EntryFromOriginal(*original)
                             : ListEntry{.text = std::string(text), .original = std::nullopt};
  if (list.count == 1 && list.Entry(1).empty()) {
    list.At(1) = std::move(entry);
    return;
  }
  if (list.count >= list.capacity) throw Failure{failure::kListFull};
  ++list.count;
  position.entry = list.count;
  list.At(list.count) = std::move(entry);
}

int CountEntries(const List& list) {
  for (int i = list.capacity; i > 1; --i) {
    if (!list.Entry(i).empty()) return i;
  }
  return 1;
}

int FailureCodeForDosError(int dos_error) {
  switch (dos_error) {
    case 1:
    case 5:
    case 16: return 75;
    case 2:
    case 18: return 53;
    case 3: return 76;
    case 4: return 67;
    case 7:
    case 9:
    case 10: return 241;
    case 8: return 7;
    case 14:
    case 15:
    case 20: return 68;
    case 17: return 74;
    case 19: return 70;
    case 21: return 71;
    case 23:
    case 25:
    case 26:
    case 27:
    case 29:
    case 30: return 72;
    case 28: return 27;
    case 31: return 57;
    default: return 51;
  }
}

int FailureCodeForCriticalError(int critical_error) {
  switch (critical_error) {
    case 0: return 70;
    case 1: return 68;
    case 2: return 71;
    case 4:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11: return 72;
    case 9: return 27;
    case 12: return 57;
    default: return 51;
  }
}

int FailureCode(const DosError& error) {
  if (error.critical_error != critical_error::kNone) return FailureCodeForCriticalError(error.critical_error);
  if (error.dos_error == dos_error::kDiskFull) return failure::kDiskFull;
  return FailureCodeForDosError(error.dos_error);
}

std::string FailureMessage(int code) {
  switch (code) {
    case 52:
    case 53: return " File Not Found ";
    case 54:
    case 59:
    case 62: return " Error Reading File ";
    case 64:
    case 75:
    case 76: return " Invalid Path or Filename Used. ";
    case 7:
    case 14: return " Out Of Memory - File Too Large! ";
    case 61: return " This Disk is Full! ";
    case failure::kListFull: return " The List is Full - Entry Not Added. ";
    case failure::kListNotFullyRead: return " List File Not Fully Read - Not Saved. ";
    default: {
      // STR: a number has a leading space where a minus sign would stand.
      std::string number = std::to_string(code);
      if (code >= 0) number.insert(0, " ");
      return " An Unknown Error#" + number + " Has Occured. ";
    }
  }
}

}  // namespace tambrix
