#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/file_stamp.h"
#include "platform/host_file_io.h"

namespace tambrix {

class SaveRecovery;

// DOS file attributes.
namespace attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attribute

enum class OpenMode {
  kRead,     // text reading: 0x1A marks the end of the file
  kWrite,    // created when missing, emptied when present; an existing hidden or system file
             // is refused, as DOS refuses to create over one
  kUpdate,   // binary reading and writing at any position; created when missing
  kReplace,  // like kWrite, but the old file stays whole until Close puts the new bytes in its
             // place: a new file beside it takes its place in one step where that keeps all the old
             // file was (owner, group, links, extended attributes); otherwise the bytes are
             // written over it at Close, with the old bytes kept in a recovery file meanwhile
             // (SaveRecovery), which puts them back if that write fails or is cut short
};

struct FoundFile {
  std::string name;  // as the host spells it
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
};

// The DOS file services on the host. Handles are small numbers from 5 up, as DOS gives them.
// Every failure throws DosError, except the ones DOS reports otherwise: a full disk is a write
// that stores fewer bytes than it was handed, and a search that finds nothing returns nothing.
// Attributes: read-only is a file without any write permission bit (and is enforced here, so it
// holds for root too); hidden and system live in the extended attribute user.DOSATTRIB ("0x22"
// as Wine and Samba write it), and a name with a leading dot counts as hidden.
class DosFiles {
 public:
  // Reads and writes go through the host's own calls, or through `io` (where a test brings faults).
  explicit DosFiles(const DriveMap& drives) : drives_(drives), io_(host_io_) {}
  DosFiles(const DriveMap& drives, HostFileIo& io) : drives_(drives), io_(io) {}
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  const DriveMap& drives() const { return drives_; }
  // How many handles are open.
  std::size_t OpenCount() const { return files_.size(); }

  // Directory search for one ordinary file: hidden and system files, folders and devices do not
  // count; read-only files do. Nothing when there is no such file.
  std::optional<FoundFile> FindFile(std::string_view path);

  int Open(std::string_view path, OpenMode mode);
  // A new file for the resident's swap image: readable by its owner only, hidden, open for update.
  // Anything already under the name, a link included, is refused (kFileExists).
  int CreateHidden(std::string_view path);

  // One line in the text read form: it ends at CR, a LF right after the CR belongs to the line
  // end, any other LF is a character of the line, 0x1A (left unread) ends the line and the file,
  // and a last line without CR is a line. Nothing at the end of the file. With `line_end` LF the
  // line ends at LF instead, and a CR is a character of the line. At most `longest` bytes of a line
  // are read: a longer one comes back cut there, with the reader in the middle of it.
  std::optional<std::string> ReadLine(int handle, char line_end = '\r', std::size_t longest = SIZE_MAX);
  // Up to count bytes (fewer at the end of the file).
  std::string Read(int handle, std::size_t count);
  // No byte left, or (kRead) the next byte is 0x1A.
  bool AtEnd(int handle);
  // The number of bytes stored: fewer than handed when the disk is full.
  std::size_t Write(int handle, std::string_view bytes);
  // Moves to a byte position counted from the start of the file.
  void Seek(int handle, std::uint64_t position);
  // The byte position of the next byte a read takes.
  std::uint64_t Position(int handle);
  // Ends a kReplace file's new bytes with the bytes [from, from + length) of the file it replaces,
  // copied in blocks at bounded memory (runs of zero bytes may stay holes). Nothing may be written
  // after it. Returns the count stored: fewer when the disk is full.
  std::uint64_t Carry(int handle, std::uint64_t from, std::uint64_t length);
  // Forces what was written onto the disk. False when the disk filled up before all of it got
  // there (the late form of a short write).
  bool Flush(int handle);
  // Closes the handle; a kReplace file's new bytes are flushed and take the old file's place.
  void Close(int handle);
  // Closes without any error; a kReplace file is thrown away and the old file stays as it was.
  void Abandon(int handle) noexcept;

  // The stamp of the file open under the handle, and of the file a path names now (nothing when
  // there is none, or it cannot be looked at).
  FileStamp Stamp(int handle);
  std::optional<FileStamp> Stamp(std::string_view path);

  std::uint8_t GetAttributes(std::string_view path);
  // Read-only, hidden, system and archive; hidden and system are dropped where the file system
  // keeps no extended attributes.
  void SetAttributes(std::string_view path, std::uint8_t attributes);
  void Delete(std::string_view path);

  // Finishes a save of the file at `path` that a crash cut short (see SaveRecovery), as every
  // opening for reading or replacing does first; any failure to find the file counts as no save.
  void FinishInterruptedSaveOf(std::string_view path);
  // What the file services did on their own that the user should hear of (a save that a crash
  // interrupted, finished): lines for standard error, each given once.
  std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }
  // Host paths of what stood under a recovery file's name and was left alone, since this user did
  // not make it or it is a link: each given once for as long as the services live.
  std::vector<std::string> TakeStrangeRecoveryFiles() { return std::exchange(strangers_, {}); }

 private:
  struct OpenFile {
    int fd = -1;
    OpenMode mode = OpenMode::kRead;
    std::string path;          // on the host; for kReplace the file to be replaced
    std::string temporary;     // kReplace: the new file beside it, where that route was taken
    std::string pending;       // kReplace written over the old file: the new bytes, until Close
    std::vector<char> buffer;  // bytes read ahead
    std::size_t next = 0;      // next unread byte in buffer
    // kReplace written over the old file: the bytes of the old file that end the new ones.
    std::uint64_t carry_from = 0;
    std::uint64_t carry_length = 0;
  };

  OpenFile& File(int handle);
  int Add(int fd, OpenMode mode, std::string path, std::string temporary = {});
  bool Fill(OpenFile& file);           // reads ahead when the buffer is used up; false at the end
  void DropReadAhead(OpenFile& file);  // puts the host position back where the reader stands
  int OpenReplacement(const std::string& target);
  int OpenInPlace(const std::string& target);
  // The same for a host path, noting what was done.
  void FinishInterruptedSaveAt(const std::string& host);
  // Stores bytes at the file's position, or at `at`; returns the count stored, short when the disk
  // is full.
  std::size_t Store(OpenFile& file, std::string_view bytes, std::optional<off_t> at);
  void Commit(OpenFile& file);
  void CommitInPlace(OpenFile& file);
  // Writes the new bytes over the old file while `recovery` holds the old ones.
  void WriteOver(OpenFile& file, SaveRecovery& recovery);

  const DriveMap& drives_;
  HostFileIo host_io_;
  HostFileIo& io_;
  std::map<int, OpenFile> files_;
  std::vector<std::string> notices_;
  std::vector<std::string> strangers_;
  std::set<std::string> strangers_told_;
  unsigned replacements_ = 0;  // numbers the temporary files of kReplace
};

// Owns one open handle: closes it on Close, and abandons it when it goes out of scope still open,
// which is what a failure in the middle of a load or save needs.
class DosFile {
 public:
  DosFile(DosFiles& files, std::string_view path, OpenMode mode)
      : files_(files), handle_(files.Open(path, mode)) {}
  ~DosFile() {
    if (handle_ >= 0) files_.Abandon(handle_);
  }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  int handle() const { return handle_; }
  void Close() {
    int handle = handle_;
    handle_ = -1;
    files_.Close(handle);
  }

 private:
  DosFiles& files_;
  int handle_;
};

}  // namespace tambrix
