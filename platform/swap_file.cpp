#include "platform/swap_file.h"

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

}  // namespace

SwapFile::SwapFile(DosFiles& files, std::string name, std::string_view first, std::size_t capacity)
    : files_(files),
      name_(std::move(name)),
      half_((capacity + kHeaderBytes + kGranule - 1) / kGranule * kGranule),
      token_(NewToken()) {
  std::string contents = Frame(first);
  contents.resize(2 * half_, '\0');
  int handle = files_.CreateHidden(name_);
  try {
    const bool whole = files_.Write(handle, contents) == contents.size();
    files_.Close(std::exchange(handle, -1));
    if (!whole) throw SwapError{};
  } catch (...) {
    files_.Abandon(handle);
    Delete();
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

void SwapFile::Delete() noexcept {
  try {
    files_.Delete(name_);
  } catch (const DosError&) {
  }
}

}  // namespace tambrix
