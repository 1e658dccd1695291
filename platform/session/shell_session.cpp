#include "platform/session/shell_session.h"

#include <array>

namespace tambrix {

ShellSession::ShellSession(Pc& pc, const PtyOptions& options) : screen_(pc), pty_(Pty::Start(options)) {}

ShellSession::ReadResult ShellSession::ReadShell(std::size_t budget) {
  ReadResult result;
  std::array<char, 16 * 1024> buffer;
  while (result.bytes < budget) {
    const std::optional<std::size_t> got = pty_.Read(buffer);
    if (!got) {
      result.closed = true;
      break;
    }
    if (*got == 0) break;
    screen_.Feed({buffer.data(), *got});
    result.bytes += *got;
  }
  SendInput();
  return result;
}

bool ShellSession::SendInput() {
  unsent_ += screen_.TakeOutput();
  unsent_.erase(0, pty_.Write(unsent_));
  return unsent_.empty();
}

}  // namespace tambrix
