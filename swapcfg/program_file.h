#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tambrix {

// Reads exactly out.size() bytes at a file offset; false when the file does not hold them all.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The file offset of the swap-drive letter in a tambrix executable: the start of the section
// named kSwapNameSection, found through the ELF64 section headers, and only when the bytes there
// are a drive letter followed by ":\TAMBRIX.SWP" and a terminating zero. Nothing for any other file.
std::optional<std::uint64_t> FindSwapDriveOffset(const ReadAt& read_at);

// What became of a patch: written, or a message for the user saying why not.
struct PatchOutcome {
  bool written = false;
  std::string message;
};

// Writes the drive letter over the first byte of the swap-file name in the program file, and
// nothing else. A missing file is not created, and a file that does not carry the name is not
// written. A program file that a running tambrix holds busy is replaced by a patched copy, so the
// running copy keeps its own name and the next start takes up the new one.
PatchOutcome PatchSwapDrive(const std::filesystem::path& program_file, char letter);

// The program file in a directory: the regular file named TAMBRIX.EXE in any case, else the
// one named tambrix in any case, as the build names it. When neither is there, the path of
// TAMBRIX.EXE, so that the patch reports it missing.
std::filesystem::path FindProgramFile(const std::filesystem::path& directory);

}  // namespace tambrix
