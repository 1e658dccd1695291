#include "platform/session/installed_test_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "support/temp_folder.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;

struct InstalledTestSocketTest : ::testing::Test {
  // The caller's side in the background, as a second copy runs in another process.
  std::future<RegisterImage> Call(const std::string& path, int timeout_ms = 2000) {
    return std::async(std::launch::async, [path, timeout_ms] {
      RegisterImage regs{.ax = 0x00FF, .dx = 0x00FF};
      CallInstalledTest(path, regs, timeout_ms);
      return regs;
    });
  }

  static bool Waiting(const InstalledTestSocket& socket) {
    pollfd p{socket.fd(), POLLIN, 0};
    return poll(&p, 1, 2000) == 1;
  }

  testing_support::TempFolder root{"tambrix-socket"};
  fs::path folder = root / "tambrix";
};

TEST_F(InstalledTestSocketTest, TheResidentSideAnswersTheCall) {
  std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder.native());
  ASSERT_TRUE(socket);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(socket->path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  std::future<RegisterImage> caller = Call(socket->path());
  ASSERT_TRUE(Waiting(*socket));
  std::optional<InstalledTestSocket::Call> call = socket->Accept();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->regs, (RegisterImage{.ax = 0x00FF, .dx = 0x00FF}));
  call->answer(RegisterImage{.ax = 0x00FE, .bx = 0x1234, .dx = 0x00FE});
  EXPECT_EQ(caller.get(), (RegisterImage{.ax = 0x00FE, .bx = 0x1234, .dx = 0x00FE}));
}

TEST_F(InstalledTestSocketTest, WithNobodyThereTheRegistersStayAndASilentCopyIsBusy) {
  RegisterImage regs{.ax = 0x00FF, .dx = 0x00FF};
  CallInstalledTest("", regs);
  CallInstalledTest((folder / "none.sock").native(), regs);
  EXPECT_EQ(regs, (RegisterImage{.ax = 0x00FF, .dx = 0x00FF}));

  std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder.native());
  ASSERT_TRUE(socket);
  std::future<RegisterImage> caller = Call(socket->path(), 100);
  ASSERT_TRUE(Waiting(*socket));
  std::optional<InstalledTestSocket::Call> call = socket->Accept();  // and never answered
  EXPECT_EQ(caller.get(), (RegisterImage{.ax = 0, .dx = 0x00FF}));
  // Dropping a call hangs up: a caller still waiting learns nothing.
  std::future<RegisterImage> second = Call(socket->path());
  ASSERT_TRUE(Waiting(*socket));
  socket->Accept();
  EXPECT_EQ(second.get(), (RegisterImage{.ax = 0x00FF, .dx = 0x00FF}));
}

TEST_F(InstalledTestSocketTest, AFolderOthersMayEnterIsRefused) {
  fs::create_directory(folder);
  chmod(folder.c_str(), 0755);
  EXPECT_FALSE(InstalledTestSocket::Listen(folder.native()));
}

TEST_F(InstalledTestSocketTest, ASocketPutInOurPlaceIsNotOurs) {
  std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder.native());
  ASSERT_TRUE(socket);
  EXPECT_TRUE(socket->StillOurs());
  const std::string path = socket->path();
  fs::remove(path);
  std::ofstream(path) << "other";
  EXPECT_FALSE(socket->StillOurs());
  socket.reset();
  EXPECT_TRUE(fs::exists(path)) << "someone else's file is left alone";
}

TEST(InstalledTestSocketFolderTest, TheRuntimeFolderElseOneOfTheUsersOwnInTmp) {
  EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({{"XDG_RUNTIME_DIR", "/run/user/7"}})),
            "/run/user/7/tambrix");
  EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({{"XDG_RUNTIME_DIR", "relative"}})),
            "/tmp/tambrix-" + std::to_string(getuid()));
  EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({})), "/tmp/tambrix-" + std::to_string(getuid()));
}

}  // namespace
}  // namespace tambrix
