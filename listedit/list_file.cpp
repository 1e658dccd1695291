#include "listedit/list_file.h"

#include <algorithm>
#include <new>

#include "listedit/list_file_sight.h"
#include "listedit/list_text.h"
#include "platform/failure.h"

namespace tambrix {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// The most text a load reads, and the longest line it reads. A line that would go beyond either
// stays unread with all after it, like the lines beyond the capacity, so a huge file (a line of a
// gigabyte, or a long run of zero bytes) costs little more memory than a full list of long entries.
constexpr std::size_t kLoadBudget = 4 * 1024 * 1024;
constexpr std::size_t kLongestLine = 1024 * 1024;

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
// character of an entry. No more bytes than the load's budget are looked at, so a huge file costs
// no more than a full list. However many LFs come before the first CR, the file stays in the DOS
// form: a save of a list whose first entry holds more LFs than the list has room for lines writes
// just that. A file that cannot be read through is taken for the DOS form: the load then meets
// the fault where it lies and keeps what it read before it.
bool HoldsLfLines(DosFiles& files, std::string_view path) {
  try {
    DosFile file(files, path, OpenMode::kRead);
    bool lf = false;
    std::size_t seen = 0;
    for (std::string chunk; seen < kLoadBudget && !(chunk = files.Read(file.handle(), kChunk)).empty();
         seen += chunk.size()) {
      if (chunk.find('\r') != std::string::npos) return false;
      lf = lf || chunk.find('\n') != std::string::npos;
    }
    file.Close();
    return lf;
  } catch (const DosError&) {
    return false;
  }
}

// The part of the file at `path` that the save carries over: from `from` to its end. An end-of-file
// mark that is the only one there and its last byte is just the file's DOS ending, not text: the
// save carries no such mark. Text after a mark stays, marks and all, so nothing the user never saw
// is lost. Read in blocks, and only when the last byte is a mark.
std::uint64_t CarriedLength(DosFiles& files, std::string_view path, std::uint64_t from, std::uint64_t size) {
  if (size <= from) return 0;
  DosFile file(files, path, OpenMode::kRead);
  files.Seek(file.handle(), size - 1);
  if (files.Read(file.handle(), 1) != std::string(1, kEndOfFileMark)) return size - from;
  files.Seek(file.handle(), from);
  for (std::uint64_t left = size - 1 - from; left > 0;) {
    const std::string chunk =
        files.Read(file.handle(), static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk)));
    if (chunk.empty()) break;
    if (chunk.find(kEndOfFileMark) != std::string::npos) return size - from;
    left -= chunk.size();
  }
  file.Close();
  return size - 1 - from;
}

struct UnreadRest {
  std::uint64_t from = 0;
  std::uint64_t length = 0;
};

// What the save carries over from the list file as it is now: what the load left unread, or, where
// another writer has changed the file since (and the user chose to overwrite it), what a load of
// that file would leave unread.
UnreadRest UnreadRestNow(DosFiles& files, std::string_view path, const List& list) {
  const std::optional<FileStamp> now = files.Stamp(path);
  if (!list.loaded_from || !now) return {};
  const std::uint64_t from = ListFileChangedSinceLoad(files, path, list)
                                 ? ListFileAsLoadFinds(files, path, list.capacity).unread_from
                                 : list.unread_from;
  return {from, CarriedLength(files, path, from, now->size)};
}

}  // namespace

void ResetList(List& list, int capacity) {
  list.entries.assign(static_cast<std::size_t>(capacity) + 1, ListEntry());
  list.capacity = capacity;
  list.count = 1;
  list.unread_from = 0;
  list.load_stop = LoadStop::kNone;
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
  list.unread_from = 0;
  list.load_stop = LoadStop::kNone;
  list.load_complete = false;
  WithFailureCodes([&] {
    const bool lf_lines = HoldsLfLines(files, path);
    // With no CR in the file, the lines end at LF.
    list.line_end = lf_lines ? "\n" : "\r\n";
    DosFile file(files, path, OpenMode::kRead);
    int lines = 0;
    std::size_t budget = kLoadBudget;
    while (lines < list.capacity && !files.AtEnd(file.handle())) {
      const std::uint64_t start = files.Position(file.handle());
      const std::size_t longest = std::min(budget, kLongestLine);
      std::string line =
          files.ReadLine(file.handle(), lf_lines ? '\n' : '\r', longest).value_or(std::string());
      if (line.size() >= longest) {  // this line and all after it stay unread
        files.Seek(file.handle(), start);
        list.load_stop = longest == kLongestLine ? LoadStop::kLineTooLong : LoadStop::kListTooBig;
        break;
      }
      budget -= line.size();
      list.Entry(++lines) = std::move(line);
    }
    list.unread_from = files.Position(file.handle());
    list.loaded_from = SightThroughHandle(files, file.handle(), list.unread_from);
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
    const std::string bytes = WrittenEntries(list);
    const UnreadRest rest = UnreadRestNow(files, path, list);
    DosFile file(files, path, OpenMode::kReplace);
    if (files.Write(file.handle(), bytes) < bytes.size() ||
        (rest.length > 0 && files.Carry(file.handle(), rest.from, rest.length) < rest.length) ||
        !files.Flush(file.handle())) {
      throw Failure{failure::kDiskFull};
    }
    file.Close();
  });
}

void AppendEntry(List& list, EditorPosition& position, const ListEntry& captured) {
  ListEntry entry = CapturedEntry(list, captured);
  if (list.count == 1 && list.Entry(1).empty()) {
    list.At(1) = std::move(entry);
    return;
  }
  if (list.count >= list.capacity) throw Failure{failure::kListFull};
  ++list.count;
  position.entry = list.count;
  list.At(list.count) = std::move(entry);
}

std::optional<std::string> LoadStopMessage(LoadStop stop) {
  switch (stop) {
    case LoadStop::kNone: return std::nullopt;
    case LoadStop::kLineTooLong: return " Line Too Long - Rest of List File Kept, Not Shown. ";
    case LoadStop::kListTooBig: return " List File Too Large - Rest Kept, Not Shown. ";
  }
  return std::nullopt;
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
