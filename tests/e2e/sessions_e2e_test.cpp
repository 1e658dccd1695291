// Several terminals, each with a session of its own, over the same drives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

unsigned PermissionBits(const fs::path& file) {
  struct stat info {};
  return stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Hidden as Wine and Samba mark it; a file system without extended attributes cannot say.
bool HiddenOrUnmarkable(const fs::path& file) {
  char value[16] = {};
  const ssize_t length = getxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (length < 0) return errno == ENOTSUP;
  return std::string(value, static_cast<std::size_t>(length)) == "0x2";
}

// Leaves the editor with Alt+X, which saves, and waits for the shell's screen.
void SaveAndLeave(TerminalDriver& driver) {
  driver.Send(keys::kAltX);
  ASSERT_TRUE(driver.WaitFor([&] { return driver.ScreenText().find(kLegend) == std::string::npos; }))
      << driver.ScreenText();
}

TEST(SessionsEndToEnd, TwoSessionsOnOneDriveShareTheListEachWithASwapFileOfItsOwn) {
  World world;
  auto first = StartSession(world);
  auto second = StartSession(world);
  const fs::path first_swap = world.drive_c() / "TAMBRIX.SWP";
  const fs::path second_swap = world.drive_c() / "TAMBRIX.S01";
  ASSERT_TRUE(fs::exists(first_swap));
  ASSERT_TRUE(fs::exists(second_swap));
  EXPECT_EQ(PermissionBits(second_swap), 0600u);
  EXPECT_TRUE(HiddenOrUnmarkable(second_swap));

  OpenEditor(*first);
  first->Send("echo one");
  ASSERT_TRUE(first->WaitForText("echo one")) << first->ScreenText();
  SaveAndLeave(*first);

  OpenEditor(*second);
  EXPECT_TRUE(second->WaitForText("echo one")) << second->ScreenText();
  SaveAndLeave(*second);

  second->Send("exit 3\r");
  const std::optional<int> status = second->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_FALSE(fs::exists(second_swap));
  EXPECT_TRUE(fs::exists(first_swap)) << "the first session's file is its own";
}

// Two pop-ups open at once over one list, both save: the second is asked, and NO leaves the
// first one's bytes in the file; the second is back in its editor with its edit.
TEST(SessionsEndToEnd, ASaveAsksBeforeOverwritingWhatAnotherSessionSaved) {
  World world;
  WriteBytes(world.drive_c() / "tambrix.dat", "ls\r\n");
  auto first = StartSession(world);
  auto second = StartSession(world);
  OpenEditor(*first);
  OpenEditor(*second);
  first->Send("A");
  ASSERT_TRUE(first->WaitForText("Als"));
  second->Send("B");
  ASSERT_TRUE(second->WaitForText("Bls"));

  SaveAndLeave(*first);
  EXPECT_EQ(ReadBytes(world.drive_c() / "tambrix.dat"), "Als\r\n");
  second->Send(keys::kAltX);
  ASSERT_TRUE(second->WaitForText("List File Changed by Another Window. Overwrite?")) << second->ScreenText();
  second->Send(keys::kDown + keys::kEnter);
  ASSERT_TRUE(second->WaitFor([&] { return second->ScreenText().find("Overwrite?") == std::string::npos; }));
  EXPECT_TRUE(second->WaitForText("Bls"));
  EXPECT_NE(second->ScreenText().find(kLegend), std::string::npos) << "back in the editor";
  EXPECT_EQ(ReadBytes(world.drive_c() / "tambrix.dat"), "Als\r\n");
}

// Killed outright, a session leaves its swap file behind; no living session holds it, so the
// next session takes the name over instead of moving on.
TEST(SessionsEndToEnd, ASwapFileLeftByAKilledSessionIsTakenOver) {
  World world;
  auto killed = StartSession(world);
  kill(killed->pid(), SIGKILL);
  ASSERT_TRUE(killed->WaitExit());
  ASSERT_TRUE(fs::exists(world.drive_c() / "TAMBRIX.SWP"));

  auto next = StartSession(world);
  EXPECT_TRUE(fs::exists(world.drive_c() / "TAMBRIX.SWP"));
  EXPECT_FALSE(fs::exists(world.drive_c() / "TAMBRIX.S01"));
  OpenEditor(*next);
  SaveAndLeave(*next);
}

// A folder named TAMBRIX.SWP on the swap drive is no session's swap file and may not be removed:
// the session takes the next name, and the folder stays.
TEST(SessionsEndToEnd, AFolderUnderTheFirstSwapNameIsPassedOver) {
  World world;
  fs::create_directory(world.drive_c() / "TAMBRIX.SWP");
  auto driver = StartSession(world);
  EXPECT_TRUE(fs::is_regular_file(world.drive_c() / "TAMBRIX.S01"));
  OpenEditor(*driver);
  SaveAndLeave(*driver);
  EXPECT_TRUE(fs::is_directory(world.drive_c() / "TAMBRIX.SWP"));
}

// A terminal window opened from inside a session inherits the session's environment, socket
// included, but it is a terminal of its own: tambrix there installs its own copy.
TEST(SessionsEndToEnd, ATerminalOpenedFromASessionInstallsItsOwnCopy) {
  World world;
  auto first = StartSession(world);
  const fs::path socket = world / ("run/tambrix/session-" + std::to_string(first->pid()) + ".sock");
  ASSERT_TRUE(fs::exists(socket));
  auto inner = StartSession(world, {{"TAMBRIX_SOCKET", socket.native()}});
  EXPECT_TRUE(fs::exists(world.drive_c() / "TAMBRIX.S01"));
}

// Without XDG_RUNTIME_DIR the sockets' folder lies in the temporary folder, where anyone may make it
// first. Where another user did (or, for a user who cannot give a folder away, a link stands there),
// the socket goes to the user's own state folder, the trace says so, and tambrix started in the
// session still finds the resident copy.
TEST(SessionsEndToEnd, AFolderInTmpTakenByAnotherUserLeavesTheInstalledTestWorking) {
  World world;
  fs::create_directory(world / "tmp");
  const fs::path taken = world / ("tmp/tambrix-" + std::to_string(getuid()));
  if (geteuid() == 0) {
    fs::create_directory(taken);
    ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
  } else {
    fs::create_directory_symlink(world / "work", taken);
  }
  const fs::path trace = world / "trace.txt";
  auto driver = StartSession(
      world,
      {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", (world / "tmp").native()}, {"TAMBRIX_TRACE", trace.native()}});
  driver->Send("tambrix\r");
  EXPECT_TRUE(driver->WaitForText("Tambrix(tm) Already Installed!")) << driver->ScreenText();
  EXPECT_FALSE(fs::exists(world.drive_c() / "TAMBRIX.S01")) << "a second copy installed";
  const fs::path own = world / "home/.local/state/tambrix/run";
  EXPECT_TRUE(fs::exists(own / ("session-" + std::to_string(driver->pid()) + ".sock")));
  EXPECT_NE(ReadBytes(trace).find(" socket: " + taken.native() + " is not a folder of this user's alone"),
            std::string::npos)
      << ReadBytes(trace);
}

// The failure box, and once the terminal is the user's again, the cause and what to do.
TEST(SessionsEndToEnd, AFailedInstallationSaysWhyOnStandardError) {
  World world;
  auto driver = world.Start("tambrix", {{"TAMBRIX_DRIVE_C", (world / "missing").native()}});
  ASSERT_TRUE(driver->WaitForText(" An Unknown Error# 5 Has Occured. ")) << driver->ScreenText();
  driver->Send(keys::kEnter);
  const std::optional<int> status = driver->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string line =
      "tambrix: cannot create C:\\TAMBRIX.SWP: drive C: is mapped to a folder that is missing or is no "
      "folder (check TAMBRIX_DRIVE_C)";
  const std::size_t at = driver->output().find(line);
  ASSERT_NE(at, std::string::npos) << driver->output();
  EXPECT_GT(at, driver->output().rfind("\x1b[23;0t")) << "printed once the terminal is the user's again";
}

}  // namespace
}  // namespace tambrix::e2e
