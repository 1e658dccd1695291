#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/terminal_driver.h"
#include "support/temp_folder.h"

namespace tambrix::e2e {

namespace fs = std::filesystem;

inline const fs::path kBuildDir = TAMBRIX_BUILD_DIR;

using testing_support::ReadBytes;
using testing_support::WriteBytes;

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
    for (const char* folder : {"home", "data", "run", "c", "bin", "work"})
      fs::create_directory(root_ / folder);
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* program : {"tambrix", "tambcfg"}) {
      fs::create_symlink(kBuildDir / program, root_ / "bin" / program);
    }
    WriteBytes(root_ / "shell", "#!/bin/sh\nexec /bin/bash --norc --noprofile \"$@\"\n");
    fs::permissions(root_ / "shell", fs::perms::owner_all, fs::perm_options::replace);
  }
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
  testing_support::TempFolder root_{"tambrix-e2e"};
};

}  // namespace tambrix::e2e
