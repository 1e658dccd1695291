#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "swapcfg/program_file.h"

namespace tambrix::testing {

namespace fs = std::filesystem;

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A copy of the small built program that prints the swap-file name it carries.
inline fs::path CopyOfSwapNameProgram(const fs::path& to) {
  fs::copy_file(TAMBRIX_SWAP_NAME_PROGRAM, to);
  return to;
}

// Starts a program and gives back the first line it prints.
inline std::string FirstLineOf(const fs::path& program) {
  FILE* out = ::popen(("'" + program.string() + "'").c_str(), "r");
  if (!out) return {};
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  std::string text = got ? line : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

inline ReadAt BytesReader(const std::string& bytes) {
  return [&bytes](std::uint64_t at, std::span<std::uint8_t> out) {
    if (at > bytes.size() || bytes.size() - at < out.size()) return false;
    std::copy_n(bytes.data() + at, out.size(), out.data());
    return true;
  };
}

// The offsets at which two files differ, the longer one's tail counted too.
inline std::vector<std::size_t> DifferingOffsets(const std::string& a, const std::string& b) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) offsets.push_back(i);
  }
  return offsets;
}

}  // namespace tambrix::testing
