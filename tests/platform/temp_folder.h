#pragma once

#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/environment.h"

namespace tambrix::testing_support {

// A fresh folder for one test, removed with everything in it afterwards.
struct TempFolder {
  std::filesystem::path path;

  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tambrix-test-XXXXXX").native();
    path = mkdtemp(pattern.data());
    path = std::filesystem::canonical(path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().native());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the folder's file system keeps user extended attributes (tmpfs before Linux 6.6 does not).
inline bool KeepsExtendedAttributes(const std::filesystem::path& folder) {
  std::filesystem::path probe = folder / ".xattr-probe";
  WriteBytes(probe, "");
  bool kept = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  std::filesystem::remove(probe);
  return kept;
}

// A drive map whose C: lies in the folder (the default C: below HOME), with extra variables.
inline DriveMap TestDrives(const TempFolder& folder, std::map<std::string, std::string> variables = {},
                           std::filesystem::path cwd = "/") {
  variables.emplace("HOME", (folder / "home").native());
  return DriveMap(FixedEnvironment(std::move(variables)), std::move(cwd));
}

}  // namespace tambrix::testing_support
