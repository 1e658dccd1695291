#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/dos_error.h"
#include "platform/environment.h"

namespace tambrix {

// A DOS name as DOS keeps it: a-z upper-cased, every other byte unchanged.
std::string DosUpperCase(std::string_view name);

// Tambrix's own state folder, ${XDG_STATE_HOME:-$HOME/.local/state}/tambrix, as a path (it may not
// exist yet); empty when neither variable is set.
std::filesystem::path TambrixStateFolder(const Environment& environment);

// Drive letters mapped to host folders, the way Wine does it:
//   C:      TAMBRIX_DRIVE_C, else <data>/drive_c (created on first use, owner-only), where <data>
//           is ${XDG_DATA_HOME:-$HOME/.local/share}/tambrix;
//   D:..Y:  TAMBRIX_DRIVE_<L>, else <data>/drive_<l> when that folder exists;
//   Z:      the host root.
// A: and B: and unmapped letters do not exist (DOS error 15). A mapped folder that is missing or
// is not a folder is a drive that is not ready (critical error 2); only the default C: folder is
// created.
class DriveMap {
 public:
  // The environment is read here and only here; cwd is the host's current directory.
  DriveMap(const Environment& environment, std::filesystem::path cwd);

  // The host folder of a drive's root (canonical). Throws DosError.
  std::filesystem::path Root(char drive) const;

  // The host path of a DOS path: "C:\TAMBRIX.DAT", "z:\tmp\x", "D:name", "name", "..\x". Both \ and
  // / separate names; empty names and "." are skipped. Existing names match case-insensitively;
  // a new last name keeps the case given. ".." above the root is path not found (3); a folder link
  // leading out of the drive is access denied (5); a missing folder on the way is 3. The result
  // is canonical, so a symlinked file resolves to the file it names, wherever that is; a link that
  // someone else put into a folder others may write to is access denied (5).
  std::filesystem::path Resolve(std::string_view dos_path) const;

  // The host path of a DOS path's entry itself, as Resolve finds it, except that a link in the
  // last place is not followed: the path names the link. For work on the name, not on a file
  // it may point at.
  std::filesystem::path Locate(std::string_view dos_path) const;

  // The host's current directory in DOS form: on the drive whose root holds it most closely (a
  // mapped drive before Z:), e.g. "C:\" in a root or "Z:\home\ann\src" elsewhere. Host names are
  // kept byte for byte, so the form resolves back to the same folder.
  std::string CurrentDirectory() const;

  // Tambrix's own state folder (TambrixStateFolder).
  const std::filesystem::path& StateFolder() const { return state_folder_; }

 private:
  struct Located {
    std::filesystem::path root;  // of the drive
    std::filesystem::path path;
  };
  Located Entry(std::string_view dos_path) const;
  // A drive's root folder, or the error that stands for it; create makes the default C: folder.
  std::variant<std::filesystem::path, DosError> Find(char drive, bool create) const;

  std::filesystem::path cwd_;
  std::filesystem::path data_folder_;                 // empty when neither variable is set
  std::filesystem::path state_folder_;                // likewise
  std::array<std::filesystem::path, 26> configured_;  // from TAMBRIX_DRIVE_<L>, by letter
};

}  // namespace tambrix
