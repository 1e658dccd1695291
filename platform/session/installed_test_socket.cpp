/*
 * Carries interrupt 2Fh calls as 20-byte register images over a Unix stream socket: the caller
 * connects, sends its image and waits for one back. The listener makes a private folder, clears
 * the sockets of sessions that are gone, and binds one named after its process. Accept then takes
 * new connections, gathers each caller's bytes across calls without blocking, and hands out one
 * complete call at a time, with an answer that shares the connection. The device and inode
 * recorded at bind let the destructor remove the path only while it still names this socket.
 */
#include "platform/session/installed_test_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/drives.h"

namespace tambrix {
namespace {

// Ten 16-bit registers, two bytes each.
constexpr std::size_t kImageBytes = 20;
// Callers kept while their registers come; beyond that the one waiting longest is dropped.
constexpr std::size_t kMostCallers = 16;

using Image = std::array<std::uint8_t, kImageBytes>;

// Each register goes low byte first, in the order flags, AX, BX, CX, DX, SI, DI, BP, DS, ES; AX =
// 0x1234 fills bytes 2 and 3 with 0x34 and 0x12. Decode reads the same order.
Image Encode(const RegisterImage& regs) {
  Image bytes{};
  std::size_t at = 0;
  for (std::uint16_t value :
       {regs.flags, regs.ax, regs.bx, regs.cx, regs.dx, regs.si, regs.di, regs.bp, regs.ds, regs.es}) {
    bytes[at++] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at++] = static_cast<std::uint8_t>(value >> 8);
  }
  return bytes;
}

RegisterImage Decode(const Image& bytes) {
  RegisterImage regs;
  std::size_t at = 0;
  for (std::uint16_t* value : {&regs.flags, &regs.ax, &regs.bx, &regs.cx, &regs.dx, &regs.si, &regs.di,
                               &regs.bp, &regs.ds, &regs.es}) {
    *value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
  }
  return regs;
}

// Reads the whole image within the time-out; false on a short read, an error or the time-out.
bool ReadImage(int fd, Image& bytes, int timeout_ms) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    // An interrupted wait restarts with the full time-out, so the limit holds for each wait, not
    // for the whole image.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A read of 0 means the peer hung up before the image was complete.
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteImage(int fd, const Image& bytes) {
  // MSG_NOSIGNAL turns writing to a hung-up peer into a failed send instead of SIGPIPE; a partial
  // send also counts as a failure.
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::optional<sockaddr_un> AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating NUL within sun_path.
  if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// A real folder (no link), ours, that nobody else may enter.
bool OursAlone(const struct stat& info) {
  // Checked on lstat's result, so a link is not a directory here; 077 covers every group and other
  // permission bit.
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The folder exists (made here if need be, with the folders above it), and is ours alone.
bool PrivateFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
  // Errors making the parent folders are ignored and an existing folder is accepted: the lstat
  // that follows decides.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && OursAlone(info);
}

// The sockets' folder in the temporary folder that every user shares.
std::string SharedTemporaryFolder(const Environment& environment) {
  const std::string tmpdir = environment("TMPDIR").value_or("");
  const std::string base = !tmpdir.empty() && tmpdir.front() == '/' ? tmpdir : "/tmp";
  return base + "/tambrix-" + std::to_string(getuid());
}

// Someone else took the name before us: what is there is not a folder of ours alone.
bool TakenByOthers(const std::string& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && !OursAlone(info);
}

constexpr char kSocketPrefix[] = "session-";
constexpr char kSocketSuffix[] = ".sock";

// The session named in a socket's name; nothing for any other name.
std::optional<pid_t> SessionOf(std::string_view name) {
  if (!name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix)) return std::nullopt;
  name.remove_prefix(sizeof kSocketPrefix - 1);
  name.remove_suffix(sizeof kSocketSuffix - 1);
  pid_t session = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), session);
  // So "session-4321.sock" gives 4321, while trailing characters, an empty number, zero or a
  // negative number give nothing.
  if (error != std::errc() || end != name.data() + name.size() || session <= 0) return std::nullopt;
  return session;
}

// A session killed before it could remove its socket leaves it behind; those of ours whose session
// no longer runs are removed, as stale temporary files are.
void RemoveStaleSockets(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const std::optional<pid_t> session = SessionOf(entry->d_name);
    // Signal 0 only tests for the process. A socket is removed only when the answer is ESRCH, so
    // one whose process runs as another user (EPERM) stays.
    if (!session || kill(*session, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    // lstat keeps a link from counting as a socket, and only this user's sockets are removed.
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid()) {
      unlink(path.c_str());
    }
  }
}

// Owns one descriptor and closes it once; copying is forbidden, so it is shared through
// shared_ptr.
struct Connection {
  explicit Connection(int fd) : fd(fd) {}
  ~Connection() { close(fd); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd;
};

// Level-triggered (no EPOLLET), so bytes left unread keep the epoll readable.
bool Watch(int events, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  return epoll_ctl(events, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

struct InstalledTestSocket::Caller {
  explicit Caller(int fd) : connection(std::make_shared<Connection>(fd)) {}
  std::shared_ptr<Connection> connection;  // shared with the answer
  pid_t pid = 0;
  Image bytes{};
  std::size_t got = 0;
};

std::string InstalledTestSocketFolder(const Environment& environment) {
  const std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && runtime->front() == '/') return *runtime + "/tambrix";
  const std::string shared = SharedTemporaryFolder(environment);
  const std::filesystem::path own = TambrixStateFolder(environment);
  // The state folder is used only when the shared one is taken by others and the state folder is
  // known. Otherwise the shared one is returned, and Listen refuses it if it is not ours alone.
  return TakenByOthers(shared) && !own.empty() ? (own / "run").native() : shared;
}

std::string InstalledTestSocketFolderNote(const Environment& environment) {
  const std::string folder = InstalledTestSocketFolder(environment);
  if (folder != (TambrixStateFolder(environment) / "run").native()) return "sockets in " + folder;
  return SharedTemporaryFolder(environment) +
         " is not a folder of this user's alone (another owner, others may enter, or a link): sockets in " +
         folder;
}

void CallInstalledTest(const std::string& path, RegisterImage& regs, int timeout_ms) {
  const std::optional<sockaddr_un> address = AddressOf(path);
  if (!address) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  Connection connection(fd);
  // With nobody listening, nothing has been sent and regs stay unchanged.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return;
  if (!WriteImage(fd, Encode(regs))) return;
  Image answer{};
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    regs.ax = 0;  // there, but busy
    return;
  }
  // Only a complete image replaces regs; a short or failed read leaves them as sent.
  if (ReadImage(fd, answer, timeout_ms)) regs = Decode(answer);
}

std::optional<InstalledTestSocket> InstalledTestSocket::Listen(const std::string& folder) {
  if (!PrivateFolder(folder)) return std::nullopt;
  RemoveStaleSockets(folder);
  // The socket is named after this process, which is the name SessionOf parses when a later
  // session clears stale sockets.
  const std::string path = folder + "/" + kSocketPrefix + std::to_string(getpid()) + kSocketSuffix;
  const std::optional<sockaddr_un> address = AddressOf(path);
  if (!address) return std::nullopt;
  // Non-blocking, so the accept loop in TakeNewCallers ends once no caller is waiting.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  const int events = epoll_create1(EPOLL_CLOEXEC);
  unlink(path.c_str());  // a socket left behind by a session of the same number that was killed
  struct stat info {};
  // chmod narrows the socket to its owner, and stat records the device and inode that StillOurs
  // compares against. Any failure closes what was opened and unlinks the path.
  if (events < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0 || stat(path.c_str(), &info) != 0 ||
      !Watch(events, fd)) {
    if (events >= 0) close(events);
    close(fd);
    unlink(path.c_str());
    return std::nullopt;
  }
  return InstalledTestSocket(fd, events, path, info.st_dev, info.st_ino);
}

// The moved-from socket keeps fd_ = -1, so its destructor does nothing.
InstalledTestSocket::InstalledTestSocket(InstalledTestSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      events_(std::exchange(other.events_, -1)),
      callers_(std::move(other.callers_)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_),
      at_death_(std::move(other.at_death_)) {}

InstalledTestSocket::~InstalledTestSocket() {
  if (fd_ < 0) return;
  // The path is unlinked only if it still names this socket, so a socket another session put there
  // is kept.
  if (StillOurs()) unlink(path_.c_str());
  close(events_);
  close(fd_);
}

void InstalledTestSocket::TakeNewCallers() {
  for (int fd; (fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
    auto caller = std::make_shared<Caller>(fd);
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the peer's uid and pid. A caller of another user, or one that epoll cannot
    // watch, is dropped, and its connection is closed as the shared_ptr goes.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid() ||
        !Watch(events_, fd)) {
      continue;
    }
    caller->pid = peer.pid;
    // At 16 callers, the one accepted earliest is dropped, which closes its connection.
    if (callers_.size() == kMostCallers) callers_.erase(callers_.begin());
    callers_.push_back(std::move(caller));
  }
}

std::optional<InstalledTestSocket::Call> InstalledTestSocket::Accept() {
  // Every caller is tried in turn, so the epoll's own list of what is ready is not needed; what is
  // left unread keeps the descriptor readable.
  TakeNewCallers();
  for (auto it = callers_.begin(); it != callers_.end();) {
    Caller& caller = **it;
    const ssize_t n = read(caller.connection->fd, caller.bytes.data() + caller.got, kImageBytes - caller.got);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      ++it;
      continue;
    }
    // A read of 0, or an error other than EAGAIN or EINTR, drops the caller.
    if (n <= 0) {  // hung up before its registers were all there
      it = callers_.erase(it);
      continue;
    }
    caller.got += static_cast<std::size_t>(n);
    if (caller.got < kImageBytes) {
      ++it;
      continue;
    }
    // The answer keeps its own copy of the connection, so the connection stays open after the
    // caller is erased, until the answer is destroyed.
    std::shared_ptr<Connection> connection = caller.connection;
    Call call{caller.pid, Decode(caller.bytes),
              [connection](const RegisterImage& regs) { WriteImage(connection->fd, Encode(regs)); }};
    // Removed from the epoll so the connection, still open in the answer, no longer wakes the
    // loop.
    epoll_ctl(events_, EPOLL_CTL_DEL, connection->fd, nullptr);
    // One call per Accept: callers after this one in the list are not read this turn, and their
    // unread bytes keep the epoll readable.
    callers_.erase(it);
    return call;
  }
  return std::nullopt;
}

bool InstalledTestSocket::StillOurs() const {
  struct stat info {};
  // The same device and inode as at bind, checked without following a link.
  return lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

}  // namespace tambrix
