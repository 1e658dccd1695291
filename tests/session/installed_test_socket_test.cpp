#include "platform/session/installed_test_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "harness/temp_folder.h"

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

  // Serves the socket as the session's loop does, until a caller's registers have all come.
  static std::optional<InstalledTestSocket::Call> NextCall(InstalledTestSocket& socket) {
    for (pollfd p{socket.fd(), POLLIN, 0}; poll(&p, 1, 2000) == 1;) {
      if (std::optional<InstalledTestSocket::Call> call = socket.Accept()) return call;
    }
    return std::nullopt;
  }

  // A caller's end of a connection, to send by hand.
  static int Connect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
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
  std::optional<InstalledTestSocket::Call> call = NextCall(*socket);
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
  std::optional<InstalledTestSocket::Call> call = NextCall(*socket);  // and never answered
  EXPECT_EQ(caller.get(), (RegisterImage{.ax = 0, .dx = 0x00FF}));
  // Dropping a call hangs up: a caller still waiting learns nothing.
  std::future<RegisterImage> second = Call(socket->path());
  NextCall(*socket);
  EXPECT_EQ(second.get(), (RegisterImage{.ax = 0x00FF, .dx = 0x00FF}));
}

// Serving the socket never waits for a caller: one whose registers come in pieces is served once
// they are all there, and callers that connect and say nothing hold nobody up.
TEST_F(InstalledTestSocketTest, CallersAreServedWithoutWaitingForThem) {
  std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder.native());
  ASSERT_TRUE(socket);
  const int slow = Connect(socket->path());
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(Connect(socket->path()));
  const std::uint8_t image[20] = {0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0};  // flags, AX, BX, CX, DX
  ASSERT_EQ(send(slow, image, 7, MSG_NOSIGNAL), 7);
  EXPECT_FALSE(socket->Accept());
  ASSERT_EQ(send(slow, image + 7, 13, MSG_NOSIGNAL), 13);
  std::optional<InstalledTestSocket::Call> call = NextCall(*socket);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->regs, (RegisterImage{.ax = 0x00FF, .dx = 0x00FF}));
  call->answer(RegisterImage{.ax = 0x00FE, .dx = 0x00FE});
  std::uint8_t answer[20] = {};
  EXPECT_EQ(read(slow, answer, sizeof answer), 20);
  EXPECT_EQ(answer[2], 0xFE);
  for (int fd : silent) close(fd);
  close(slow);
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

// A socket of its own name, bound and left behind with nobody listening, as a killed session leaves it.
void LeaveSocketAt(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// A process number that no process holds now: that of a child that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(InstalledTestSocketTest, SocketsOfSessionsThatDiedAreRemovedAtStart) {
  fs::create_directory(folder);
  chmod(folder.c_str(), 0700);
  const fs::path dead = folder / ("session-" + std::to_string(EndedProcess()) + ".sock");
  const fs::path living = folder / ("session-" + std::to_string(getppid()) + ".sock");
  const fs::path not_a_socket = folder / ("session-" + std::to_string(EndedProcess()) + ".sock");
  const fs::path other_name = folder / "other.sock";
  LeaveSocketAt(dead);
  LeaveSocketAt(living);
  LeaveSocketAt(other_name);
  std::ofstream(not_a_socket) << "not ours to judge";

  std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(folder.native());
  ASSERT_TRUE(socket);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dead)));
  for (const fs::path& kept : {living, not_a_socket, other_name}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  }
}

TEST(InstalledTestSocketFolderTest, TheRuntimeFolderElseOneOfTheUsersOwnInTmp) {
  const std::string tmp = "/tmp/tambrix-" + std::to_string(getuid());
  EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({{"XDG_RUNTIME_DIR", "/run/user/7"}})),
            "/run/user/7/tambrix");
  if (!fs::exists(fs::symlink_status(tmp))) {  // the machine's own /tmp, as it is
    EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({{"XDG_RUNTIME_DIR", "relative"}})), tmp);
    EXPECT_EQ(InstalledTestSocketFolder(FixedEnvironment({})), tmp);
  }
}

// Without a runtime folder the sockets go to the temporary folder everyone shares, where anyone may
// take the name first. What is there and not a folder of ours alone is refused, and the sockets go
// to the user's own state folder instead, where the installed test works as ever.
TEST(InstalledTestSocketFolderTest, AFolderInTmpThatIsNotOursAloneIsPassedOver) {
  testing_support::TempFolder tmp("tambrix-tmpdir");
  const fs::path shared = tmp / ("tambrix-" + std::to_string(getuid()));
  const fs::path own = tmp / "home/.local/state/tambrix/run";
  const Environment environment =
      FixedEnvironment({{"TMPDIR", tmp.path.native()}, {"HOME", (tmp / "home").native()}});
  const auto make_shared = [&](fs::perms perms) {
    fs::create_directory(shared);
    fs::permissions(shared, perms);
  };
  const struct {
    const char* name;
    std::function<void()> take;
    fs::path folder;
  } cases[] = {
      {"nobody's yet", [] {}, shared},
      {"ours alone", [&] { make_shared(fs::perms::owner_all); }, shared},
      {"ours, others may enter", [&] { make_shared(fs::perms(0755)); }, own},
      {"a link to a folder of ours", [&] { fs::create_directory_symlink(tmp.path, shared); }, own},
      {"another user's",
       [&] {
         make_shared(fs::perms::owner_all);
         ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
       },
       own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "another user's" && geteuid() != 0) continue;  // needs chown
    fs::remove_all(tmp / "home");
    fs::remove(shared);  // a link, or an empty folder
    c.take();
    ASSERT_EQ(InstalledTestSocketFolder(environment), c.folder.native());
    EXPECT_TRUE(InstalledTestSocketFolderNote(environment).ends_with("sockets in " + c.folder.native()));
    std::optional<InstalledTestSocket> socket = InstalledTestSocket::Listen(c.folder.native());
    ASSERT_TRUE(socket);
    EXPECT_EQ(fs::path(socket->path()).parent_path(), c.folder);
  }
}

}  // namespace
}  // namespace tambrix
