#include "platform/swap_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <random>
#include <utility>

#include "platform/dos_files.h"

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

// Runs `io` on the swap file opened for update. Every failure of the file services is a swap
// failure. The file must be there already: opening for update would create a missing one.
void Access(DosFiles& files, const std::string& name, const std::function<void(int)>& io) {
  try {
    files.GetAttributes(name);
    DosFile file(files, name, OpenMode::kUpdate);
    io(file.handle());
    file.Close();
  } catch (const DosError&) {
    throw SwapError{};
  }
}

// Takes the lock on the swap file's host file, made empty if it is missing, before anything is
// written to it: two sessions whose swap names meet in one file must not overwrite each other.
int LockHostFile(const DosFiles& files, const std::string& name) {
  const std::string host = files.drives().Resolve(name).native();
  const int fd = open(host.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) throw DosErrorFromErrno(errno, HostOperation::kOpen);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    throw DosError{dos_error::kSharingViolation};
  }
  return fd;
}

}  // namespace

SwapFile::SwapFile(DosFiles& files, std::string name, std::string_view first, std::size_t capacity)
    : files_(files),
      name_(std::move(name)),
      half_((capacity + kHeaderBytes + kGranule - 1) / kGranule * kGranule),
      token_(NewToken()),
      lock_(LockHostFile(files, name_)) {
  std::string contents = Frame(first);
  contents.resize(2 * half_, '\0');
  int handle = -1;
  try {
    handle = files_.CreateHidden(name_);
    const bool whole = files_.Write(handle, contents) == contents.size();
    files_.Close(std::exchange(handle, -1));
    if (!whole) throw SwapError{};
  } catch (...) {
    files_.Abandon(handle);
    Delete();
    close(lock_);
    throw;
  }
}

std::string SwapFile::Frame(std::string_view block) const {
  std::string framed;
  PutLittle(framed, token_, 8);
  PutLittle(framed, block.size(), 4);
  PutLittle(framed, Checksum(block), 4);
  framed += block;
  return framed;
}

void SwapFile::Write(int half, std::string_view block) {
  const std::string framed = Frame(block);
  if (framed.size() > half_) throw SwapError{};
  Access(files_, name_, [&](int handle) {
    files_.Seek(handle, half * half_);
    if (files_.Write(handle, framed) != framed.size()) throw SwapError{};
  });
}

std::string SwapFile::Read(int half) {
  std::string block;
  Access(files_, name_, [&](int handle) {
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

SwapFile::~SwapFile() { close(lock_); }

void SwapFile::Delete() noexcept {
  try {
    files_.Delete(name_);
  } catch (const DosError&) {}
}

}  // namespace tambrix
