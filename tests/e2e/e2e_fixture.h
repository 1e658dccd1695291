#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "harness/temp_folder.h"
#include "harness/terminal_driver.h"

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
inline const std::string kDown = "\x1b[B";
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
                                        int rows = 25, int columns = 80, bool kitty = false,
                                        bool answers = true) const {
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    for (auto& [name, value] : more) {
      auto same = std::find_if(environment.begin(), environment.end(),
                               [&](const auto& e) { return e.first == name; });
      if (same != environment.end()) {
        same->second = value;
      } else {
        environment.emplace_back(name, value);
      }
    }
    const std::string script = "cd '" + (root_ / "work").native() + "' && exec " + command_line;
    return std::make_unique<TerminalDriver>(DriverOptions{
        .command = {"/bin/sh", "-c", script},
        .environment = std::move(environment),
        .rows = rows,
        .columns = columns,
        .kitty = kitty,
        .answers = answers,
    });
  }

 private:
  testing_support::TempFolder root_{"tambrix-e2e"};
};

inline constexpr char kBanner[] = "Tambrix(tm) V1.5 Installed.";
inline constexpr char kActionPrompt[] = "(A)dd/(S)earch/(M)ark";
inline constexpr char kLegend[] = "F1=Help  F2=Search";
// The banner's second line: where the terminal reports Ctrl and Alt held alone, the title; where
// it does not, the title names the chord that works.
inline constexpr char kPlainTitle[] = "Pop-up Quick Reference List for Text-Mode Programs";
inline constexpr char kChordTitle[] = "Pop-up Quick Reference List - in this terminal press Ctrl+Alt+Space";

// tambrix started in its own terminal, up to the shell's first prompt below the banner.
inline std::unique_ptr<TerminalDriver> StartSession(
    const World& world, std::vector<std::pair<std::string, std::string>> more = {}, int rows = 25,
    int columns = 80, bool kitty = false) {
  auto driver = world.Start("tambrix", std::move(more), rows, columns, kitty);
  EXPECT_TRUE(driver->WaitForRow(1, kBanner)) << driver->ScreenText();
  EXPECT_EQ(driver->Row(2), kitty ? kPlainTitle : kChordTitle);
  EXPECT_EQ(driver->Row(3), "Press CTRL+ALT to activate.");
  EXPECT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
  return driver;
}

// From the prompt into the editor: the chord, then Esc at the action prompt.
inline void OpenEditor(TerminalDriver& driver) {
  driver.Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver.WaitForText(kActionPrompt)) << driver.ScreenText();
  driver.Send(keys::kEsc);
  ASSERT_TRUE(driver.WaitForText(kLegend)) << driver.ScreenText();
}

}  // namespace tambrix::e2e
