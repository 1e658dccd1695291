#include "swapcfg/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/swap_name.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace fs = std::filesystem;
namespace {

// ELF64 layout, as far as finding a section by name needs it.
constexpr std::size_t kFileHeaderBytes = 64;
constexpr std::size_t kSectionHeaderBytes = 64;
constexpr std::uint8_t kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1;
constexpr std::uint32_t kNoBits = 8;                   // a section that takes no room in the file
constexpr std::uint64_t kIndexInSectionZero = 0xFFFF;  // the real index sits in section header 0

constexpr std::string_view kUnchanged = " File not changed.";

std::uint64_t Little(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[at + i];
  return value;
}

struct SectionHeader {
  std::uint64_t name = 0;  // offset into the section-name table
  std::uint64_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t link = 0;
};

struct SectionTable {
  std::uint64_t offset = 0;
  std::uint64_t entry_size = 0;

  std::optional<SectionHeader> Read(const ReadAt& read_at, std::uint64_t index) const {
    if (index > (std::numeric_limits<std::uint64_t>::max() - offset) / entry_size) return std::nullopt;
    std::array<std::uint8_t, kSectionHeaderBytes> raw{};
    if (!read_at(offset + index * entry_size, raw)) return std::nullopt;
    return SectionHeader{Little(raw, 0, 4), Little(raw, 4, 4), Little(raw, 24, 8), Little(raw, 32, 8),
                         Little(raw, 40, 4)};
  }
};

bool IsSwapSectionName(const ReadAt& read_at, const SectionHeader& names, std::uint64_t at) {
  std::array<std::uint8_t, kSwapNameSection.size() + 1> raw{};
  if (at > names.size || names.size - at < raw.size()) return false;
  if (!read_at(names.offset + at, raw)) return false;
  return std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()) ==
         std::string(kSwapNameSection) + '\0';
}

bool HoldsSwapName(const ReadAt& read_at, const SectionHeader& section) {
  std::array<std::uint8_t, kSwapNameAfterLetter.size() + 2> raw{};  // letter, rest, terminating zero
  if (section.type == kNoBits || section.size < raw.size()) return false;
  if (!read_at(section.offset, raw)) return false;
  const std::uint8_t letter = UpperCase(raw[0]);
  const std::string_view rest(reinterpret_cast<const char*>(raw.data()) + 1, kSwapNameAfterLetter.size());
  return letter >= 'A' && letter <= 'Z' && rest == kSwapNameAfterLetter && raw.back() == 0;
}

PatchOutcome Refused(std::string message) { return {false, std::move(message)}; }
std::string Reason(int error) { return std::generic_category().message(error); }

PatchOutcome Missing(const std::string& name) {
  return Refused("Cannot find " + name + ". No file was created.");
}
PatchOutcome NotCarryingTheName(const std::string& name) {
  return Refused(name + " does not carry the swap-file name." + std::string(kUnchanged));
}
PatchOutcome CannotOpen(const std::string& name, int error) {
  return Refused("Cannot open " + name + ": " + Reason(error) + "." + std::string(kUnchanged));
}
PatchOutcome CannotRead(const std::string& name, int error) {
  return Refused("Cannot read " + name + ": " + Reason(error) + "." + std::string(kUnchanged));
}
// After a failed write nothing can be promised about the byte, so the message promises nothing.
PatchOutcome CannotWrite(const std::string& name, int error) {
  return Refused("Cannot write " + name + ": " + Reason(error) + ".");
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // 0, or the error that closing reported (a delayed write error shows up here).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The letter's offset in an open program file; when there is none, `refusal` says why.
std::optional<std::uint64_t> LocateLetter(int fd, const std::string& name, PatchOutcome& refusal) {
  int read_error = 0;
  const auto offset = FindSwapDriveOffset([&](std::uint64_t at, std::span<std::uint8_t> out) {
    constexpr auto kLast = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (at > kLast - out.size()) return false;
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at + done));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n == 0) {
        return false;
      } else if (errno != EINTR) {
        read_error = errno;
        return false;
      }
    }
    return true;
  });
  if (!offset) refusal = read_error ? CannotRead(name, read_error) : NotCarryingTheName(name);
  return offset;
}

// Writes the one byte and waits until it has reached the disk: 0, or the error.
int WriteLetter(int fd, std::uint64_t offset, char letter) {
  ssize_t n;
  do {
    n = ::pwrite(fd, &letter, 1, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n != 1) return n < 0 ? errno : EIO;
  return ::fsync(fd) == 0 ? 0 : errno;
}

int CopyContents(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::write(to, buffer.data() + put, static_cast<std::size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      put += n;
    }
    at += got;
  }
}

int SyncDirectory(const fs::path& directory) {
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.open()) return errno;
  return ::fsync(dir.get()) == 0 ? 0 : errno;
}

// A running tambrix keeps its program file busy for writing. The file is replaced by a patched
// copy instead: the running copy goes on with the file it started from, as it would have gone on
// with the name it read at start-up, and the next start takes up the new letter.
PatchOutcome PatchBusyProgramFile(const fs::path& program_file, const std::string& name, char letter) {
  std::error_code ec;
  // Replace the file a link points at, never the link.
  const fs::path target = fs::canonical(program_file, ec);
  if (ec) return CannotOpen(name, ec.value());
  Descriptor source(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source.open()) return CannotOpen(name, errno);
  PatchOutcome refusal;
  const auto offset = LocateLetter(source.get(), name, refusal);
  if (!offset) return refusal;
  struct stat status {};
  if (::fstat(source.get(), &status) != 0) return CannotRead(name, errno);

  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  Descriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!copy.open()) return CannotWrite(name, errno);
  int error = CopyContents(source.get(), copy.get());
  // Owner first: changing it clears the set-id bits that the mode then puts back.
  if (!error && ::fchown(copy.get(), status.st_uid, status.st_gid) != 0) error = errno;
  if (!error && ::fchmod(copy.get(), status.st_mode & 07777) != 0) error = errno;
  if (!error) error = WriteLetter(copy.get(), *offset, letter);
  if (!error) error = copy.Close();
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return CannotWrite(name, error);
  }
  if (const int sync_error = SyncDirectory(target.parent_path())) return CannotWrite(name, sync_error);
  return {true, {}};
}

}  // namespace

std::optional<std::uint64_t> FindSwapDriveOffset(const ReadAt& read_at) {
  std::array<std::uint8_t, kFileHeaderBytes> header{};
  if (!read_at(0, header)) return std::nullopt;
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F' ||
      header[4] != kClass64 || header[5] != kLittleEndian) {
    return std::nullopt;
  }
  const SectionTable table{Little(header, 0x28, 8), Little(header, 0x3A, 2)};
  if (table.offset == 0 || table.entry_size < kSectionHeaderBytes) return std::nullopt;
  std::uint64_t count = Little(header, 0x3C, 2);
  std::uint64_t names_index = Little(header, 0x3E, 2);
  // Files with very many sections keep these two numbers in section header 0.
  if (count == 0 || names_index == kIndexInSectionZero) {
    const auto first = table.Read(read_at, 0);
    if (!first) return std::nullopt;
    if (count == 0) count = first->size;
    if (names_index == kIndexInSectionZero) names_index = first->link;
  }
  if (names_index >= count) return std::nullopt;
  const auto names = table.Read(read_at, names_index);
  if (!names || names->type == kNoBits) return std::nullopt;

  for (std::uint64_t i = 0; i < count; ++i) {
    const auto section = table.Read(read_at, i);
    if (!section) return std::nullopt;  // the table runs past the end of the file
    if (IsSwapSectionName(read_at, *names, section->name)) {
      if (!HoldsSwapName(read_at, *section)) return std::nullopt;
      return section->offset;
    }
  }
  return std::nullopt;
}

PatchOutcome PatchSwapDrive(const fs::path& program_file, char letter) {
  const std::string name = program_file.filename().string();
  struct stat status {};
  if (::stat(program_file.c_str(), &status) != 0) {
    return errno == ENOENT ? Missing(name) : CannotOpen(name, errno);
  }
  if (!S_ISREG(status.st_mode)) return NotCarryingTheName(name);
  // Read-only as the DOS attribute has it: no write permission for anyone, whoever runs this.
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Refused(name + " is read-only." + std::string(kUnchanged));
  }
  Descriptor file(::open(program_file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!file.open()) {
    if (errno == ETXTBSY) return PatchBusyProgramFile(program_file, name, letter);
    return errno == ENOENT ? Missing(name) : CannotOpen(name, errno);
  }
  PatchOutcome refusal;
  const auto offset = LocateLetter(file.get(), name, refusal);
  if (!offset) return refusal;
  if (const int error = WriteLetter(file.get(), *offset, letter)) return CannotWrite(name, error);
  if (const int error = file.Close()) return CannotWrite(name, error);
  return {true, {}};
}

fs::path FindProgramFile(const fs::path& directory) {
  for (std::string_view wanted : {"TAMBRIX.EXE", "TAMBRIX"}) {
    std::optional<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code type_error;
      if (!it->is_regular_file(type_error)) continue;
      const fs::path& path = it->path();
      // Of names that differ only in case, the smallest, so the choice does not depend on the
      // order the directory lists them in.
      if (UpperCase(path.filename().string()) == wanted && (!found || path < *found)) found = path;
    }
    if (found) return *found;
  }
  return directory / "TAMBRIX.EXE";
}

}  // namespace tambrix
