#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

class InstallEndToEnd : public ::testing::Test {
 protected:
  // Runs one command line; on failure, says so with what it printed.
  void Run(const std::string& command) {
    const std::string log = (world_ / "log").native();
    const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
    ASSERT_EQ(status, 0) << command << "\n" << ReadBytes(log);
  }

  // As make install and make uninstall do it, with a record of this test's own.
  void Install(const fs::path& prefix, const std::string& destdir = "") {
    Run("DESTDIR='" + destdir + "' TAMBRIX_INSTALL_RECORD='" + record_.native() +
        "' " TAMBRIX_CMAKE " --install '" + kBuildDir.native() + "' --prefix '" + prefix.native() + "'");
  }
  void Uninstall() {
    Run(TAMBRIX_CMAKE " -DRECORD='" + record_.native() +
        "' -P '" TAMBRIX_SOURCE_DIR "/cmake/uninstall.cmake'");
  }

  // Every path below a folder, relative to it.
  static std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      paths.push_back(fs::relative(entry.path(), folder).native());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  World world_;
  fs::path record_ = world_ / "installed.txt";
};

TEST_F(InstallEndToEnd, TheInstalledProgramRunsAndUninstallingLeavesNothing) {
  const fs::path prefix = world_ / "opt" / "tambrix";  // folders the install has to make
  Install(prefix);
  const std::vector<std::string> expected = {"bin",
                                             "bin/tambcfg",
                                             "bin/tambrix",
                                             "share",
                                             "share/doc",
                                             "share/doc/tambrix",
                                             "share/doc/tambrix/README.md",
                                             "share/man",
                                             "share/man/man1",
                                             "share/man/man1/tambcfg.1",
                                             "share/man/man1/tambrix.1"};
  EXPECT_EQ(Tree(prefix), expected);

  // Started by its full path from an unrelated folder: its drives are the user's, wherever the
  // program lives.
  auto driver = world_.Start((prefix / "bin" / "tambrix").native());
  ASSERT_TRUE(driver->WaitForRow(1, "Tambrix(tm) V1.5 Installed.")) << driver->ScreenText();
  ASSERT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
  EXPECT_TRUE(fs::exists(world_.drive_c() / "TAMBRIX.SWP"));
  driver->Send("exit 7\r");
  const std::optional<int> status = driver->WaitExit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 7);

  Uninstall();
  EXPECT_FALSE(fs::exists(world_ / "opt"));
}

// Uninstalling removes only what the install put down: a file of the user's in an installed
// folder stays, and so does the folder that holds it.
TEST_F(InstallEndToEnd, UninstallingKeepsWhatTheUserAdded) {
  const fs::path prefix = world_ / "opt";
  Install(prefix);
  WriteBytes(prefix / "bin" / "mine", "");
  Uninstall();
  EXPECT_EQ(Tree(prefix), (std::vector<std::string>{"bin", "bin/mine"}));
}

TEST_F(InstallEndToEnd, DestdirStagesTheWholeInstallBelowIt) {
  const fs::path stage = world_ / "stage";
  Install("/usr/local", stage.native());
  EXPECT_TRUE(fs::exists(stage / "usr/local/bin/tambrix"));
  EXPECT_TRUE(fs::exists(stage / "usr/local/share/man/man1/tambcfg.1"));
  Uninstall();
  EXPECT_FALSE(fs::exists(stage));
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
}  // namespace tambrix::e2e
