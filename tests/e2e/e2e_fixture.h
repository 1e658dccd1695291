#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/terminal_driver.h"

namespace tambrix::e2e {

namespace fs = std::filesystem;

inline const fs::path kBuildDir = TAMBRIX_BUILD_DIR;

// Whole, in one read: program files are megabytes long.
inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Keys as a legacy xterm sends them.
namespace keys {
inline const std::string kHotKeyChord("\x1b\0", 2);  // Ctrl+Alt+Space
inline const std::string kEsc = "\x1b";
inline const std::string kEnter = "\r";
inline const std::string kCtrlJ = "\n";
inline const std::string kF10 = "\x1b[21~";
inline const std::string kAltX = "\x1bx";
}  // namespace keys

// A world of its own for one run: home, data and runtime folders, drive C:, a bin folder on the
// PATH with the built programs, and a shell that reads no start-up files.
class World {
 public:
  World() {
    std::string pattern = (fs::temp_directory_path() / "tambrix-e2e-XXXXXX").native();
    root_ = fs::canonical(mkdtemp(pattern.data()));
    for (const char* folder : {"home", "data", "run", "c", "bin", "work"}) fs::create_directory(root_ / folder);
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* program : {"tambrix", "tambcfg"}) {
      fs::create_symlink(kBuildDir / program, root_ / "bin" / program);
    }
    WriteFile(root_ / "shell", "#!/bin/sh\nexec /bin/bash --norc --noprofile \"$@\"\n");
    fs::permissions(root_ / "shell", fs::perms::owner_all, fs::perm_options::replace);
  }
  ~World() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  fs::path operator/(const std::string& name) const { return root_ / name; }
  fs::path drive_c() const { return root_ / "c"; }

  std::vector<std::pair<std::string, std::string>> Environment() const {
    return {
        {"HOME", (root_ / "home").native()},
        {"XDG_DATA_HOME", (root_ / "data").native()},
        {"XDG_RUNTIME_DIR", (root_ / "run").native()},
        {"TAMBRIX_DRIVE_C", drive_c().native()},
        {"TAMBRIX_LPT1", (root_ / "lpt1.txt").native()},
        {"TAMBRIX_SOCKET", ""},
        {"SHELL", (root_ / "shell").native()},
        {"PATH", (root_ / "bin").native() + ":/usr/bin:/bin"},
        {"PS1", "$ "},
        {"INPUTRC", "/dev/null"},
        {"NO_COLOR", ""},
        {"HISTFILE", "/dev/null"},
    };
  }

  // A program of the world in a terminal of its own, started in the work folder.
  std::unique_ptr<TerminalDriver> Start(const std::string& command_line,
                                        std::vector<std::pair<std::string, std::string>> more = {},
                                        int rows = 25, int columns = 80, bool kitty = false) const {
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.insert(environment.end(), more.begin(), more.end());
    const std::string script = "cd '" + (root_ / "work").native() + "' && exec " + command_line;
    return std::make_unique<TerminalDriver>(DriverOptions{
        .command = {"/bin/sh", "-c", script},
        .environment = std::move(environment),
        .rows = rows,
        .columns = columns,
        .kitty = kitty,
    });
  }

 private:
  fs::path root_;
};

}  // namespace tambrix::e2e
