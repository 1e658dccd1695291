/*
 * Connects the emulated LPT1 to a host sink: a file, a device or FIFO, or a command fed through a
 * pipe. Send first reaps finished commands, then Write opens the sink at the first byte and writes
 * each byte against a deadline, turning errno values into BIOS printer status bits. Fail and Close
 * drop the descriptor; a command still running goes to finishing_, which Reap collects without
 * blocking. Close also waits up to the time-out for the command's own exit status.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace tambrix {

namespace {

using Clock = std::chrono::steady_clock;
using namespace printer_status;

// Turns an errno from open, write or close into status bits: a full disk, quota or file size limit
// is out of paper; would-block, a missing device or a busy one is a time-out; anything else is an
// I/O error.
int StatusForError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kOutOfPaper | kSelected;
    case EAGAIN:
    case ENXIO:
    case ENODEV:
    case EBUSY: return kTimeOut;
    default: return kIoError | kSelected;
  }
}

// write() with SIGPIPE held back and, when the write caused it, taken away again, so a command
// that stopped reading gives EPIPE here instead of ending the program. The signal mask is the
// thread's own; the process-wide disposition stays as it was.
ssize_t WriteWithoutSigpipe(int fd, const char* bytes, std::size_t count) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was pending before this write is not ours to take, so it is only taken away
  // when it was not already there.
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  ssize_t written = write(fd, bytes, count);
  // Saved because the signal calls that follow may change errno, and the caller reads it after the
  // return.
  const int error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    const timespec no_wait{};
    // A zero wait takes the pending SIGPIPE off the thread, so restoring the mask does not deliver
    // it.
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  errno = error;
  return written;
}

// Runs of spaces give no empty words: "lpr  -P x" gives "lpr", "-P", "x".
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Starts the command with the read end of a new pipe as its standard input; returns the write
// end, or -1.
int StartCommand(const std::string& command_line, pid_t& pid) {
  std::vector<std::string> words = Words(command_line);
  if (words.empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into words, so words must stay alive until posix_spawnp returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int ends[2];
  // Close-on-exec keeps the write end out of the child; a child holding it would never see the end
  // of its input.
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // The child gets default SIGPIPE handling and an empty signal mask, whatever the emulator itself
  // has set.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps no read end, so once the command exits, writes fail with EPIPE instead of
  // filling the pipe.
  close(ends[0]);
  if (error != 0) {
    close(ends[1]);
    return -1;
  }
  // Non-blocking, so a full pipe gives EAGAIN and Write's deadline decides.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  return ends[1];
}

}  // namespace

int PrinterFailureCode(int status) {
  // The first matching bit wins: 0x28 (out of paper and I/O error) gives 27.
  if (status & kOutOfPaper) return 27;
  if (status & kIoError) return 57;
  if (status & kTimeOut) return 24;
  return 0;
}

std::string Lpt1Sink(const Environment& environment, const DriveMap& drives) {
  std::optional<std::string> configured = environment("TAMBRIX_LPT1");
  // An empty TAMBRIX_LPT1 counts as unset.
  if (configured && !configured->empty()) return *configured;
  try {
    return drives.Resolve("C:\\LPT1.TXT").native();
  } catch (const DosError&) {
    return {};  // no drive C: a printer that is not there
  }
}

Printer::Printer(std::string sink, std::chrono::milliseconds time_out)
    : sink_(std::move(sink)), time_out_(time_out) {}

Printer::~Printer() {
  Close();
  Reap();
}

int Printer::Send(std::uint8_t byte) {
  Reap();
  return Write(byte);
}

int Printer::Close() {
  int status = kReady;
  if (fd_ >= 0) {
    // EINTR from close is not counted as a failure.
    if (close(fd_) != 0 && errno != EINTR) status = StatusForError(errno);
    fd_ = -1;
  }
  if (command_ > 0) {
    const Clock::time_point deadline = Clock::now() + time_out_;
    int wait_status = 0;
    pid_t done = 0;
    // Checks every 2 ms until the command ends or the deadline passes.
    while ((done = waitpid(command_, &wait_status, WNOHANG)) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (done == 0) {
      finishing_.push_back(command_);  // still busy with the job: not a failure of ours
    } else if (done == command_ && status == kReady &&
               !(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0)) {
      status = kIoError | kSelected;
    }
    command_ = -1;
  }
  return status;
}

int Printer::OpenSink() {
  if (sink_.empty()) return kTimeOut;
  if (sink_.front() == '|') {
    fd_ = StartCommand(sink_.substr(1), command_);
    return fd_ < 0 ? (kIoError | kSelected) : kReady;
  }
  // Non-blocking, so a device or FIFO that is not ready shows as a time-out instead of a hang.
  fd_ = open(sink_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  return fd_ < 0 ? StatusForError(errno) : kReady;
}

int Printer::Write(std::uint8_t byte) {
  if (fd_ < 0) {
    const int status = OpenSink();
    if (status != kReady) return Fail(status);
  }
  const auto character = static_cast<char>(byte);
  const Clock::time_point deadline = Clock::now() + time_out_;
  for (;;) {
    const ssize_t put = WriteWithoutSigpipe(fd_, &character, 1);
    if (put == 1) return kReady;
    // An interrupted write is retried at once; the deadline is checked only after EAGAIN.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN) return Fail(StatusForError(errno));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Fail(kTimeOut);
    pollfd ready{fd_, POLLOUT, 0};
    // One extra millisecond covers the part of the remaining time that the conversion to
    // milliseconds rounded away.
    poll(&ready, 1, static_cast<int>(left.count()) + 1);
  }
}

int Printer::Fail(int status) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // The command is not waited for here; Reap collects it later.
  if (command_ > 0) finishing_.push_back(command_);
  command_ = -1;
  return status;
}

void Printer::Reap() {
  // waitpid returns a pid once the child is reaped, or -1 on error, and both drop the entry; 0
  // keeps a command that is still running.
  std::erase_if(finishing_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace tambrix
