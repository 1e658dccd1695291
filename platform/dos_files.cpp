#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_blocks.h"
#include "platform/save_recovery.h"

namespace tambrix {
namespace fs = std::filesystem;

namespace {

constexpr char kDosAttributeName[] = "user.DOSATTRIB";
constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kReadAhead = 64 * 1024;
constexpr int kFirstHandle = 5;  // 0 to 4 are the standard devices

// The new file of a replacement sits beside the old one under a name that says which process
// writes it.
constexpr char kReplacementPrefix[] = ".tambrix-";
constexpr char kReplacementSuffix[] = ".tmp";

std::string ReplacementName(pid_t writer, unsigned number) {
  return kReplacementPrefix + std::to_string(writer) + "-" + std::to_string(number) + kReplacementSuffix;
}

// The writer named in a replacement's name; nothing for any other name.
std::optional<pid_t> ReplacementWriter(std::string_view name) {
  if (!name.starts_with(kReplacementPrefix) || !name.ends_with(kReplacementSuffix)) return std::nullopt;
  name.remove_prefix(sizeof kReplacementPrefix - 1);
  name.remove_suffix(sizeof kReplacementSuffix - 1);
  pid_t writer = 0;
  unsigned number = 0;
  const char* end = name.data() + name.size();
  auto [after_writer, writer_error] = std::from_chars(name.data(), end, writer);
  if (writer_error != std::errc() || writer <= 0 || after_writer == end || *after_writer != '-')
    return std::nullopt;
  auto [after_number, number_error] = std::from_chars(after_writer + 1, end, number);
  if (number_error != std::errc() || after_number != end) return std::nullopt;
  return writer;
}

// A save killed while writing leaves its new file behind; a folder that saw many such deaths would
// fill the disk. Those of ours whose writer no longer runs are removed.
void RemoveStaleReplacements(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<pid_t> writer = ReplacementWriter(it->path().filename().native());
    if (!writer || *writer == getpid() || kill(*writer, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
      unlink(it->path().c_str());
    }
  }
}

bool ReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

bool NoExtendedAttributes(int error) { return error == ENOTSUP || error == ENODATA; }

// Hidden, system and archive from user.DOSATTRIB. Both writers put the attributes first as the
// text "0x.."; Samba follows it with a binary record that is of no interest here.
std::uint8_t StoredAttributes(const std::string& host) {
  char value[256];
  ssize_t length = getxattr(host.c_str(), kDosAttributeName, value, sizeof value - 1);
  if (length < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  value[length] = '\0';
  unsigned long bits = std::strtoul(value + 2, nullptr, 16);
  return static_cast<std::uint8_t>(bits & (attribute::kHidden | attribute::kSystem | attribute::kArchive));
}

std::uint8_t AttributesOf(const fs::path& host, const struct stat& st) {
  std::uint8_t attributes = StoredAttributes(host.native());
  if (S_ISDIR(st.st_mode)) attributes |= attribute::kDirectory;
  if (ReadOnly(st)) attributes |= attribute::kReadOnly;
  if (host.filename().native().starts_with('.')) attributes |= attribute::kHidden;
  return attributes;
}

std::string AttributeText(std::uint8_t bits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", bits);
  return text;
}

// A file that is there and may be written: an ordinary file without the read-only attribute
// and, when it is to be created anew, neither hidden nor system (as DOS refuses to create over
// those: a file the directory search cannot see is never replaced unseen). Nothing when there is
// no file yet.
std::optional<struct stat> WritableTarget(const std::string& host, bool create) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw DosErrorFromErrno(errno, HostOperation::kOpen);
  }
  if (!S_ISREG(st.st_mode) || ReadOnly(st)) throw DosError{dos_error::kAccessDenied};
  if (create && (AttributesOf(host, st) & (attribute::kHidden | attribute::kSystem))) {
    throw DosError{dos_error::kAccessDenied};
  }
  return st;
}

FileStamp StampFrom(const struct stat& st) {
  const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return {.device = st.st_dev,
          .inode = st.st_ino,
          .size = static_cast<std::uint64_t>(st.st_size),
          .modified_ns = ns(st.st_mtim),
          .changed_ns = ns(st.st_ctim)};
}

// Opens an ordinary file with the access flags given. Non-blocking only while opening, so a FIFO
// put in the file's place cannot hang the open; anything but an ordinary file is then refused.
int OpenOrdinaryFile(const std::string& host, int flags) {
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) throw DosErrorFromErrno(errno, HostOperation::kOpen);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw DosError{dos_error::kAccessDenied};
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Gives the new file `fd` all that the old file at `target` was beyond its bytes: owner and group,
// permissions, and every extended attribute (the DOS attributes, ACLs and whatever else). False
// when any of it cannot be kept.
bool TakeOver(int fd, const std::string& target, const struct stat& old) {
  // The owner first: a change of owner clears the set-id bits that the permissions then bring back.
  if (fchown(fd, old.st_uid, old.st_gid) != 0 || fchmod(fd, old.st_mode & 07777) != 0) return false;
  ssize_t size = listxattr(target.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = listxattr(target.c_str(), names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    const ssize_t length = getxattr(target.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(length));
    if (getxattr(target.c_str(), name, value.data(), value.size()) != length ||
        fsetxattr(fd, name, value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

DosFiles::~DosFiles() {
  while (!files_.empty()) Abandon(files_.begin()->first);
}

DosFiles::OpenFile& DosFiles::File(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) throw DosError{dos_error::kInvalidHandle};
  return it->second;
}

int DosFiles::Add(int fd, OpenMode mode, std::string path, std::string temporary) {
  int handle = kFirstHandle;
  while (files_.contains(handle)) ++handle;
  OpenFile& file = files_[handle];
  file.fd = fd;
  file.mode = mode;
  io_.Opened(fd, path);
  file.path = std::move(path);
  file.temporary = std::move(temporary);
  return handle;
}

std::optional<FoundFile> DosFiles::FindFile(std::string_view path) {
  fs::path host = drives_.Resolve(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw DosErrorFromErrno(errno, HostOperation::kOther);
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  std::uint8_t attributes = AttributesOf(host, st);
  if (attributes & (attribute::kHidden | attribute::kSystem)) return std::nullopt;
  return FoundFile{host.filename().native(), attributes, static_cast<std::uint64_t>(st.st_size)};
}

int DosFiles::Open(std::string_view path, OpenMode mode) {
  const std::string host = drives_.Resolve(path).native();
  // Whoever reads or replaces a file first finishes a save of it that a crash cut short.
  if (mode == OpenMode::kRead || mode == OpenMode::kReplace) FinishInterruptedSaveAt(host);
  if (mode == OpenMode::kReplace) return OpenReplacement(host);

  int flags = 0;
  if (mode == OpenMode::kRead) {
    flags |= O_RDONLY;
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw DosError{dos_error::kAccessDenied};
  } else {
    WritableTarget(host, mode == OpenMode::kWrite);
    flags |= O_CREAT | (mode == OpenMode::kWrite ? O_WRONLY | O_TRUNC : O_RDWR);
  }
  return Add(OpenOrdinaryFile(host, flags), mode, host);
}

void DosFiles::FinishInterruptedSaveOf(std::string_view path) {
  try {
    FinishInterruptedSaveAt(drives_.Resolve(path).native());
  } catch (const DosError&) {}
}

void DosFiles::FinishInterruptedSaveAt(const std::string& host) {
  InterruptedSave found = FinishInterruptedSave(host, drives_.StateFolder());
  if (found.said) notices_.push_back(std::move(*found.said));
  for (const fs::path& stranger : found.strangers) {
    if (strangers_told_.insert(stranger.native()).second) strangers_.push_back(stranger.native());
  }
}

int DosFiles::OpenReplacement(const std::string& target) {
  std::optional<struct stat> old = WritableTarget(target, true);
  // A new file in the old one's place would leave its other names with the old text.
  if (old && old->st_nlink > 1) return OpenInPlace(target);
  const fs::path folder = fs::path(target).parent_path();
  RemoveStaleReplacements(folder);
  // Owner-only until the old file's permissions are copied, so its contents never show wider.
  const mode_t mode = old ? 0600 : 0666;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = (folder / ReplacementName(getpid(), ++replacements_)).native();
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    // A folder that takes no new files may still hold a list the user may write.
    if (fd < 0 && old && (errno == EACCES || errno == EPERM)) return OpenInPlace(target);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) {
      throw DosErrorFromErrno(errno, HostOperation::kOpen);
    }
  }
  if (old && !TakeOver(fd, target, *old)) {
    close(fd);
    unlink(temporary.c_str());
    return OpenInPlace(target);
  }
  return Add(fd, OpenMode::kReplace, target, temporary);
}

int DosFiles::OpenInPlace(const std::string& target) {
  return Add(OpenOrdinaryFile(target, O_RDWR), OpenMode::kReplace, target);
}

int DosFiles::CreateHidden(std::string_view path) {
  // Only ever a new file: a link, or a file that has other names, could lead what is written
  // into some other file.
  const std::string host = drives_.Locate(path).native();
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) throw DosErrorFromErrno(errno, HostOperation::kOpen);
  if (fchmod(fd, 0600) != 0 ||
      (fsetxattr(fd, kDosAttributeName, "0x2", 3, 0) != 0 && !NoExtendedAttributes(errno))) {
    int error = errno;
    close(fd);
    unlink(host.c_str());
    throw DosErrorFromErrno(error, HostOperation::kOther);
  }
  return Add(fd, OpenMode::kUpdate, host);
}

bool DosFiles::Fill(OpenFile& file) {
  if (file.mode == OpenMode::kWrite || file.mode == OpenMode::kReplace) {
    throw DosError{dos_error::kAccessDenied};
  }
  if (file.next < file.buffer.size()) return true;
  file.buffer.resize(kReadAhead);
  file.next = 0;
  ssize_t got;
  do {
    got = io_.Read(file.fd, file.buffer.data(), file.buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    int error = errno;
    file.buffer.clear();
    throw DosErrorFromErrno(error, HostOperation::kRead);
  }
  file.buffer.resize(static_cast<std::size_t>(got));
  return got > 0;
}

void DosFiles::DropReadAhead(OpenFile& file) {
  const auto unread = static_cast<off_t>(file.buffer.size() - file.next);
  if (unread > 0 && lseek(file.fd, -unread, SEEK_CUR) < 0) {
    throw DosErrorFromErrno(errno, HostOperation::kOther);
  }
  file.buffer.clear();
  file.next = 0;
}

std::optional<std::string> DosFiles::ReadLine(int handle, char line_end, std::size_t longest) {
  OpenFile& file = File(handle);
  if (AtEnd(handle)) return std::nullopt;
  const bool text = file.mode == OpenMode::kRead;
  std::string line;
  while (line.size() < longest && Fill(file)) {
    const char* begin = file.buffer.data() + file.next;
    const char* end = begin + std::min(file.buffer.size() - file.next, longest - line.size());
    const char* stop =
        std::find_if(begin, end, [&](char c) { return c == line_end || (text && c == kEndOfFile); });
    line.append(begin, stop);
    file.next += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    if (*stop == kEndOfFile) return line;
    ++file.next;  // the line end
    if (line_end == '\r' && Fill(file) && file.buffer[file.next] == '\n') ++file.next;
    return line;
  }
  return line;
}

std::string DosFiles::Read(int handle, std::size_t count) {
  OpenFile& file = File(handle);
  std::string bytes;
  while (bytes.size() < count && Fill(file)) {
    std::size_t take = std::min(count - bytes.size(), file.buffer.size() - file.next);
    bytes.append(file.buffer.data() + file.next, take);
    file.next += take;
  }
  return bytes;
}

bool DosFiles::AtEnd(int handle) {
  OpenFile& file = File(handle);
  if (!Fill(file)) return true;
  return file.mode == OpenMode::kRead && file.buffer[file.next] == kEndOfFile;
}

std::size_t DosFiles::Write(int handle, std::string_view bytes) {
  OpenFile& file = File(handle);
  if (file.mode == OpenMode::kRead) throw DosError{dos_error::kAccessDenied};
  if (file.mode == OpenMode::kReplace && file.temporary.empty()) {
    file.pending += bytes;  // written over the old file at Close, all at once
    return bytes.size();
  }
  DropReadAhead(file);
  return Store(file, bytes, std::nullopt);
}

std::size_t DosFiles::Store(OpenFile& file, std::string_view bytes, std::optional<off_t> at) {
  std::size_t stored = 0;
  while (stored < bytes.size()) {
    const std::optional<off_t> here = at ? std::optional(*at + static_cast<off_t>(stored)) : std::nullopt;
    const ssize_t put = io_.Write(file.fd, bytes.data() + stored, bytes.size() - stored, here);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (DiskFull(errno)) break;
      throw DosErrorFromErrno(errno, HostOperation::kWrite);
    }
    stored += static_cast<std::size_t>(put);
  }
  return stored;
}

void DosFiles::Seek(int handle, std::uint64_t position) {
  OpenFile& file = File(handle);
  file.buffer.clear();
  file.next = 0;
  if (lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0) {
    throw DosErrorFromErrno(errno, HostOperation::kOther);
  }
}

std::uint64_t DosFiles::Position(int handle) {
  OpenFile& file = File(handle);
  const off_t host = lseek(file.fd, 0, SEEK_CUR);
  if (host < 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  return static_cast<std::uint64_t>(host) - (file.buffer.size() - file.next);
}

std::uint64_t DosFiles::Carry(int handle, std::uint64_t from, std::uint64_t length) {
  OpenFile& file = File(handle);
  if (file.mode != OpenMode::kReplace) throw DosError{dos_error::kAccessDenied};
  if (file.temporary.empty()) {  // written over the old file at Close, which reads it from there
    file.carry_from = from;
    file.carry_length = length;
    return length;
  }
  const int old = OpenOrdinaryFile(file.path, O_RDONLY);
  std::uint64_t stored = 0;
  try {
    ForEachBlock(old, from, length, [&](std::string_view block, std::uint64_t) {
      if (AllZero(block) && lseek(file.fd, static_cast<off_t>(block.size()), SEEK_CUR) >= 0) {
        stored += block.size();  // left a hole
        return true;
      }
      const std::size_t put = Store(file, block, std::nullopt);
      stored += put;
      return put == block.size();
    });
  } catch (const DosError&) {
    close(old);
    throw;
  }
  close(old);
  // A hole at the end is only a length until the file is cut to it.
  const off_t end = lseek(file.fd, 0, SEEK_CUR);
  if (end < 0 || ftruncate(file.fd, end) != 0) throw DosErrorFromErrno(errno, HostOperation::kWrite);
  return stored;
}

bool DosFiles::Flush(int handle) {
  OpenFile& file = File(handle);
  // Bytes held for writing over the old file have not gone out yet.
  if (file.mode == OpenMode::kRead || (file.mode == OpenMode::kReplace && file.temporary.empty()))
    return true;
  if (fsync(file.fd) == 0) return true;
  if (DiskFull(errno)) return false;
  throw DosErrorFromErrno(errno, HostOperation::kWrite);
}

void DosFiles::Close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) throw DosError{dos_error::kInvalidHandle};
  OpenFile file = std::move(it->second);
  files_.erase(it);
  if (file.mode == OpenMode::kReplace && file.temporary.empty()) {
    CommitInPlace(file);
  } else if (file.mode == OpenMode::kReplace) {
    Commit(file);
  } else if (close(file.fd) != 0 && errno != EINTR) {
    throw DosErrorFromErrno(errno, HostOperation::kWrite);
  }
}

void DosFiles::Commit(OpenFile& file) {
  auto give_up = [&](int error, HostOperation operation) {
    if (file.fd >= 0) close(file.fd);
    unlink(file.temporary.c_str());
    throw DosErrorFromErrno(error, operation);
  };
  if (fsync(file.fd) != 0) give_up(errno, HostOperation::kWrite);
  int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0 && errno != EINTR) give_up(errno, HostOperation::kWrite);
  if (rename(file.temporary.c_str(), file.path.c_str()) != 0) give_up(errno, HostOperation::kOther);
  SyncFolder(fs::path(file.path).parent_path());
}

// The new bytes go over the old file, which is never left torn: its old bytes go into a recovery
// file first, and come back from there when the write fails, or at the next reading of the file
// when a crash cuts the write short. Only once the new bytes are on the disk is the recovery file
// removed. Memory stays bounded: the part carried over from the old file passes in blocks, read
// from the recovery file since the old file itself is being overwritten.
void DosFiles::CommitInPlace(OpenFile& file) {
  std::optional<SaveRecovery> recovery;
  try {
    recovery.emplace(file.path, file.fd, drives_.StateFolder());
    WriteOver(file, *recovery);
  } catch (const DosError&) {
    if (recovery) recovery->PutBack(file.fd);
    close(file.fd);
    throw;
  }
  if (close(file.fd) != 0 && errno != EINTR) throw DosErrorFromErrno(errno, HostOperation::kWrite);
}

void DosFiles::WriteOver(OpenFile& file, SaveRecovery& recovery) {
  const std::uint64_t old_size = recovery.old_size();
  auto store = [&](std::string_view bytes, std::uint64_t at) {
    if (Store(file, bytes, static_cast<off_t>(at)) < bytes.size()) throw DosError{dos_error::kDiskFull};
  };
  const std::string& fresh = file.pending;
  store(fresh, 0);
  // The carried part follows, from the recovery file: zeros over old bytes become a hole where
  // the file system can make one.
  auto carry = [&](std::string_view block, std::uint64_t offset) {
    const std::uint64_t at = fresh.size() + offset;
    const bool hole = at + block.size() <= old_size && AllZero(block) &&
                      WriteBlockOver(file.fd, block, static_cast<off_t>(at));
    if (!hole) store(block, at);
    return true;
  };
  recovery.ForEachOldBlock(file.carry_from, file.carry_length, carry);
  const auto new_size = static_cast<off_t>(fresh.size() + file.carry_length);
  if (ftruncate(file.fd, new_size) != 0 || fsync(file.fd) != 0) {
    throw DiskFull(errno) ? DosError{dos_error::kDiskFull} : DosErrorFromErrno(errno, HostOperation::kWrite);
  }
  recovery.MarkWritten();
}

void DosFiles::Abandon(int handle) noexcept {
  auto it = files_.find(handle);
  if (it == files_.end()) return;
  close(it->second.fd);
  if (!it->second.temporary.empty()) unlink(it->second.temporary.c_str());
  files_.erase(it);
}

std::uint8_t DosFiles::GetAttributes(std::string_view path) {
  fs::path host = drives_.Resolve(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  return AttributesOf(host, st);
}

FileStamp DosFiles::Stamp(int handle) {
  struct stat st;
  if (fstat(File(handle).fd, &st) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  return StampFrom(st);
}

std::optional<FileStamp> DosFiles::Stamp(std::string_view path) {
  try {
    struct stat st;
    if (stat(drives_.Resolve(path).c_str(), &st) == 0) return StampFrom(st);
  } catch (const DosError&) {}
  return std::nullopt;
}

void DosFiles::SetAttributes(std::string_view path, std::uint8_t attributes) {
  const std::string host = drives_.Resolve(path).native();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  auto change_mode = [&](mode_t mode) {
    if (mode != st.st_mode && chmod(host.c_str(), mode & 07777) != 0) {
      throw DosErrorFromErrno(errno, HostOperation::kOther);
    }
  };
  // Write permission comes first when it is being given and last when it is being taken away,
  // so the extended attribute can be written in between.
  if (!(attributes & attribute::kReadOnly) && ReadOnly(st)) change_mode(st.st_mode | S_IWUSR);
  const std::uint8_t stored = attributes & (attribute::kHidden | attribute::kSystem | attribute::kArchive);
  int result = 0;
  if (stored != 0) {
    std::string text = AttributeText(stored);
    result = setxattr(host.c_str(), kDosAttributeName, text.data(), text.size(), 0);
  } else {
    result = removexattr(host.c_str(), kDosAttributeName);
  }
  if (result != 0 && !NoExtendedAttributes(errno)) throw DosErrorFromErrno(errno, HostOperation::kOther);
  if ((attributes & attribute::kReadOnly) && !ReadOnly(st)) {
    change_mode(st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
  }
}

void DosFiles::Delete(std::string_view path) {
  const std::string host = drives_.Resolve(path).native();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
  if (!S_ISREG(st.st_mode) || ReadOnly(st)) throw DosError{dos_error::kAccessDenied};
  if (unlink(host.c_str()) != 0) throw DosErrorFromErrno(errno, HostOperation::kOther);
}

}  // namespace tambrix
