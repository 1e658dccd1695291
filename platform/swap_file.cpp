#include "platform/swap_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <utility>

#include "platform/dos_files.h"
#include "platform/folder_lock.h"

namespace tambrix {
namespace {

constexpr std::size_t kHeaderBytes = 16;  // token (8), block length (4), checksum (4)
constexpr std::uint64_t kGranule = 4096;

// FNV-1a: enough to tell a block from a damaged one.
std::uint32_t Checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 16777619u;
  return hash;
}

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t GetLittle(std::string_view in, int at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

std::uint64_t NewToken() {
  std::random_device random;
  return (std::uint64_t{random()} << 32) | random();
}

// A living session keeps its swap file locked; the lock dies with the session, however it ends.
// A file we may not even open is another user's, in a folder both share: never ours to take.
bool HeldByLivingSession(const std::filesystem::path& host) {
  const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace

std::string NumberedSwapName(std::string_view first, int number) {
  if (number == 0) return std::string(first);
  const std::size_t leaf = first.rfind('\\') + 1;
  const std::size_t dot = first.find('.', leaf);
  char extension[8];
  std::snprintf(extension, sizeof extension, ".S%02d", number);
  return std::string(first.substr(0, dot)) + extension;
}

SwapFile::SwapFile(DosFiles& files, std::string_view first_name, std::string_view first_block,
                   std::size_t capacity)
    : files_(files),
      half_((capacity + kHeaderBytes + kGranule - 1) / kGranule * kGranule),
      token_(NewToken()) {
  std::string contents = Frame(first_block);
  contents.resize(2 * half_, '\0');
  std::optional<SwapFileRefused> in_the_way;
  for (int number = 0; number < kSwapNames; ++number) {
    name_ = NumberedSwapName(first_name, number);
    SwapNameHeld held = SwapNameHeld::kNot;
    try {
      held = Create(contents);
    } catch (const DosError& error) {
      throw SwapFileRefused{.name = name_, .error = error};
    }
    if (held == SwapNameHeld::kNot) return;
    if (held == SwapNameHeld::kBySession) continue;
    passed_over_.emplace_back(name_, held);
    if (!in_the_way)
      in_the_way = SwapFileRefused{.name = name_, .error = {dos_error::kAccessDenied}, .held = held};
  }
  throw in_the_way.value_or(SwapFileRefused{.name = std::string(first_name),
                                            .error = {dos_error::kSharingViolation},
                                            .held = SwapNameHeld::kBySession});
}

SwapNameHeld SwapFile::Create(std::string_view contents) {
  const std::filesystem::path found = files_.drives().Locate(name_);
  // The folder stays locked from looking at a name until the new file under it is locked: two
  // sessions starting at once must not both take one stale name, nor one of them delete the file
  // the other has just made. Where the folder cannot be locked the sessions go on without.
  FolderLock folder(found.parent_path());
  struct stat info {};
  if (lstat(found.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return SwapNameHeld::kByFolder;
    if (S_ISREG(info.st_mode) && HeldByLivingSession(found)) return SwapNameHeld::kBySession;
    // Left by a session that is gone, or a link or anything else that no session makes: the
    // name is freed, and whatever it led to stays as it is. A file that the folder keeps for
    // another user (its sticky bit) is no session's of ours either.
    if (unlink(found.c_str()) != 0) {
      if (errno == EPERM) return SwapNameHeld::kByOthersFile;
      throw DosErrorFromErrno(errno, HostOperation::kOther);
    }
  }
  int handle = files_.CreateHidden(name_);
  host_ = files_.drives().Locate(name_);
  lock_ = open(host_.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (lock_ >= 0 && fstat(lock_, &info) == 0) {
    flock(lock_, LOCK_EX | LOCK_NB);  // nobody else can be at it: the folder is locked
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  try {
    if (lock_ < 0) throw DosErrorFromErrno(errno, HostOperation::kOpen);
    const bool whole = files_.Write(handle, contents) == contents.size();
    files_.Close(std::exchange(handle, -1));
    if (!whole) throw DosError{dos_error::kDiskFull};
    at_death_.emplace(host_, device_, inode_);
  } catch (...) {
    files_.Abandon(handle);
    unlink(host_.c_str());  // still ours: the folder is locked
    if (lock_ >= 0) close(std::exchange(lock_, -1));
    throw;
  }
  return SwapNameHeld::kNot;
}

std::string SwapFile::Frame(std::string_view block) const {
  std::string framed;
  PutLittle(framed, token_, 8);
  PutLittle(framed, block.size(), 4);
  PutLittle(framed, Checksum(block), 4);
  framed += block;
  return framed;
}

bool SwapFile::StillOurs() const {
  struct stat info {};
  return lock_ >= 0 && lstat(host_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

// Runs `io` on the swap file opened for update. Every failure of the file services is a swap
// failure, and so is a name that no longer leads to our file.
void SwapFile::Access(const std::function<void(int)>& io) {
  if (!StillOurs()) throw SwapError{};
  try {
    DosFile file(files_, name_, OpenMode::kUpdate);
    io(file.handle());
    file.Close();
  } catch (const DosError&) {
    throw SwapError{};
  }
}

void SwapFile::Write(int half, std::string_view block) {
  const std::string framed = Frame(block);
  if (framed.size() > half_) throw SwapError{};
  Access([&](int handle) {
    files_.Seek(handle, half * half_);
    if (files_.Write(handle, framed) != framed.size()) throw SwapError{};
  });
}

std::string SwapFile::Read(int half) {
  std::string block;
  Access([&](int handle) {
    files_.Seek(handle, half * half_);
    const std::string header = files_.Read(handle, kHeaderBytes);
    if (header.size() != kHeaderBytes || GetLittle(header, 0, 8) != token_) throw SwapError{};
    const std::uint64_t length = GetLittle(header, 8, 4);
    if (length > half_ - kHeaderBytes) throw SwapError{};
    block = files_.Read(handle, length);
    if (block.size() != length || Checksum(block) != GetLittle(header, 12, 4)) throw SwapError{};
  });
  return block;
}

SwapFile::~SwapFile() {
  Delete();
  if (lock_ >= 0) close(lock_);
}

// The lock is still held here, so no other session has taken the name meanwhile.
void SwapFile::Delete() noexcept {
  if (StillOurs()) unlink(host_.c_str());
  at_death_.reset();
}

}  // namespace tambrix
