#include "platform/session/shell_session.h"

#include <termios.h>

namespace tambrix {

// The shell's PTY gets the real terminal's settings, so its erase character is the one the
// terminal sends for Backspace.
ShellSession::ShellSession(const PtyOptions& options)
    : screen_(options.rows, options.columns),
      key_forms_(ReadKeyForms(options.term)),
      key_encoder_(screen_.modes(), key_forms_, unsent_,
                   options.modes ? options.modes->c_cc[VERASE] : ShellKeyEncoder::kDefaultErase),
      pty_(Pty::Start(options)) {}

void ShellSession::Resize(int rows, int columns) {
  if (rows == screen_.rows() && columns == screen_.columns()) return;
  screen_.Resize(rows, columns);
  pty_.Resize(rows, columns);
}

// Reads are gathered into pieces of up to kPieceBytes before the screen sees them: the fewer the
// pieces, the fewer the turns of the parser and the larger the writes to the terminal.
ShellSession::ReadResult ShellSession::ReadShell(std::size_t budget) {
  ReadResult result;
  std::size_t filled = 0;
  while (result.bytes < budget) {
    const std::optional<std::size_t> got = pty_.Read(std::span(piece_).subspan(filled));
    if (!got) {
      result.closed = true;
      break;
    }
    if (*got == 0) break;
    filled += *got;
    result.bytes += *got;
    if (filled == piece_.size()) {
      screen_.Feed({piece_.data(), filled});
      filled = 0;
    }
  }
  if (filled > 0) screen_.Feed({piece_.data(), filled});
  SendInput();
  return result;
}

bool ShellSession::SendInput() {
  unsent_ += screen_.TakeOutput();
  unsent_.erase(0, pty_.Write(unsent_));
  return unsent_.empty();
}

}  // namespace tambrix
