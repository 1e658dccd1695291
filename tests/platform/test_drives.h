#pragma once

#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/drives.h"
#include "platform/environment.h"

// Drives and file-system checks for the tests of what stands on the drive map.
namespace tambrix::testing_support {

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
