#include "platform/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace tambrix {
namespace fs = std::filesystem;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string DosUpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = Upper(c);
  return upper;
}

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) names.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

bool Inside(const fs::path& path, const fs::path& root) {
  const std::string& r = root.native();
  const std::string& p = path.native();
  if (r == "/") return true;
  return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
}

// The name under which `name` exists in the folder: itself when it exists exactly, else the
// first case-insensitive match in byte order; empty when there is none.
std::string ExistingName(const fs::path& folder, const std::string& name) {
  struct stat st;
  if (lstat((folder / name).c_str(), &st) == 0) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (SameNameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  return best;
}

// In a folder that others may write to, anyone could put a link in the list's place to lead a save
// into some other file: such a link is followed only when this user or the folder's owner made it,
// the rule of the kernel's protected_symlinks.
bool MayFollow(const fs::path& link) {
  struct stat made {};
  struct stat folder {};
  if (lstat(link.c_str(), &made) != 0 || stat(link.parent_path().c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return made.st_uid == geteuid() || made.st_uid == folder.st_uid;
}

fs::path AbsoluteFrom(const fs::path& base, const std::string& folder) {
  fs::path path(folder);
  return path.is_absolute() ? path : base / path;
}

}  // namespace

fs::path TambrixStateFolder(const Environment& environment) {
  const fs::path xdg_state = environment("XDG_STATE_HOME").value_or("");
  const std::string home = environment("HOME").value_or("");
  // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
  if (xdg_state.is_absolute()) return xdg_state / "tambrix";
  if (!home.empty()) return fs::path(home) / ".local" / "state" / "tambrix";
  return {};
}

DriveMap::DriveMap(const Environment& environment, fs::path cwd) : cwd_(std::move(cwd)) {
  auto value = [&](const std::string& name) {
    std::optional<std::string> v = environment(name);
    return v ? *v : std::string();
  };
  fs::path xdg = value("XDG_DATA_HOME");
  std::string home = value("HOME");
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (xdg.is_absolute()) {
    data_folder_ = xdg / "tambrix";
  } else if (!home.empty()) {
    data_folder_ = fs::path(home) / ".local" / "share" / "tambrix";
  }
  state_folder_ = TambrixStateFolder(environment);
  for (char letter = 'C'; letter <= 'Y'; ++letter) {
    std::string folder = value(std::string("TAMBRIX_DRIVE_") + letter);
    if (!folder.empty()) configured_[static_cast<std::size_t>(letter - 'A')] = AbsoluteFrom(cwd_, folder);
  }
}

std::variant<fs::path, DosError> DriveMap::Find(char drive, bool create) const {
  const char letter = Upper(drive);
  if (letter == 'Z') return fs::path("/");
  if (letter < 'C' || letter > 'Y') return DosError{dos_error::kInvalidDrive};
  fs::path folder = configured_[static_cast<std::size_t>(letter - 'A')];
  if (folder.empty()) {
    if (data_folder_.empty()) {
      if (letter == 'C') return DosError::Critical(critical_error::kNotReady);
      return DosError{dos_error::kInvalidDrive};
    }
    const char lower = static_cast<char>(letter - 'A' + 'a');
    folder = data_folder_ / (std::string("drive_") + lower);
    std::error_code absent;
    if (letter != 'C' && !fs::is_directory(folder, absent)) return DosError{dos_error::kInvalidDrive};
    if (letter == 'C' && create) {
      // The drive holds the list and the swap file (screen contents): owner-only.
      std::error_code ignored;
      fs::create_directories(data_folder_.parent_path(), ignored);
      mkdir(data_folder_.c_str(), 0700);
      mkdir(folder.c_str(), 0700);
    }
  }
  std::error_code error;
  fs::path root = fs::canonical(folder, error);
  if (error || !fs::is_directory(root, error)) return DosError::Critical(critical_error::kNotReady);
  return root;
}

fs::path DriveMap::Root(char drive) const {
  auto found = Find(drive, true);
  if (const DosError* error = std::get_if<DosError>(&found)) throw *error;
  return std::get<fs::path>(found);
}

std::string DriveMap::CurrentDirectory() const {
  std::error_code error;
  fs::path cwd = fs::canonical(cwd_, error);
  if (error) cwd = cwd_.lexically_normal();
  char best_drive = 'Z';
  fs::path best_root = "/";
  for (char letter = 'C'; letter <= 'Y'; ++letter) {
    auto found = Find(letter, false);
    const fs::path* root = std::get_if<fs::path>(&found);
    if (root && Inside(cwd, *root) && root->native().size() > best_root.native().size()) {
      best_drive = letter;
      best_root = *root;
    }
  }
  std::string form = std::string(1, best_drive) + ":\\";
  std::string_view rest = cwd.native();
  rest.remove_prefix(best_root.native() == "/" ? 1 : std::min(rest.size(), best_root.native().size() + 1));
  for (char c : rest) form += (c == '/') ? '\\' : c;
  return form;
}

fs::path DriveMap::Locate(std::string_view dos_path) const { return Entry(dos_path).path; }

DriveMap::Located DriveMap::Entry(std::string_view dos_path) const {
  if (dos_path.find('\0') != std::string_view::npos) throw DosError{dos_error::kPathNotFound};
  char drive = 0;
  std::string_view rest = dos_path;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    drive = Upper(dos_path[0]);
    if (drive < 'A' || drive > 'Z') throw DosError{dos_error::kInvalidDrive};
    rest.remove_prefix(2);
  }
  std::vector<std::string> names;
  if (rest.empty() || !IsSeparator(rest.front())) {
    // Relative: against the current directory when it is on this drive, else the drive's root
    // (each drive keeps no current directory of its own here).
    std::string current = CurrentDirectory();
    if (drive == 0) drive = current[0];
    if (drive == current[0]) names = SplitNames(std::string_view(current).substr(3));
  }
  if (drive == 0) drive = CurrentDirectory()[0];
  for (std::string& name : SplitNames(rest)) {
    if (name == ".") continue;
    if (name == "..") {
      if (names.empty()) throw DosError{dos_error::kPathNotFound};
      names.pop_back();
      continue;
    }
    names.push_back(std::move(name));
  }

  const fs::path root = Root(drive);
  if (names.empty()) return {root, root};
  fs::path folder = root;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    std::string existing = ExistingName(folder, names[i]);
    if (existing.empty()) throw DosError{dos_error::kPathNotFound};
    folder /= existing;
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw DosError{dos_error::kPathNotFound};
  }
  std::error_code error;
  folder = fs::weakly_canonical(folder, error);
  if (error) throw DosError{dos_error::kPathNotFound};
  if (!Inside(folder, root)) throw DosError{dos_error::kAccessDenied};
  const std::string existing = ExistingName(folder, names.back());
  return {root, folder / (existing.empty() ? names.back() : existing)};  // a new file keeps the case given
}

fs::path DriveMap::Resolve(std::string_view dos_path) const {
  fs::path resolved = Entry(dos_path).path;
  // A link in the last place is the user's to point anywhere (a list kept with their dotfiles); it
  // is followed link by link, a link whose target does not exist yet included: a new file is then
  // made where it points.
  std::error_code error;
  for (int hops = 0; fs::is_symlink(resolved, error); ++hops) {
    if (hops == 40) throw DosError{dos_error::kPathNotFound};
    if (!MayFollow(resolved)) throw DosError{dos_error::kAccessDenied};
    const fs::path target = fs::read_symlink(resolved, error);
    if (!error) resolved = fs::weakly_canonical(resolved.parent_path() / target, error);
    if (error) throw DosError{dos_error::kPathNotFound};
  }
  return resolved;
}

}  // namespace tambrix
