#include "platform/terminal/tty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace tambrix {
namespace {

// A terminal of our own: the program's side (slave) and the terminal's (master).
struct PtyPair {
  PtyPair() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~PtyPair() {
    close(master);
    close(slave);
  }
  // What the terminal has been given, as one read takes it (waiting a little for it).
  std::string ReadSome() const {
    char buffer[65536];
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) return {};
    const ssize_t n = read(master, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }
  int master = -1;
  int slave = -1;
};

std::string Letters(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// A terminal that takes nothing for now never holds up the writer: what it cannot take waits in
// the queue, behind what waited before, and reaches it whole and in order as it takes more.
TEST(Tty, WritesNeverWaitForTheTerminalAndArriveInOrder) {
  PtyPair pty;
  std::optional<Tty> tty = Tty::Open(pty.slave, pty.slave);
  ASSERT_TRUE(tty.has_value());
  const std::string first = Letters(1 << 20);
  const std::string second = "and then the rest";
  EXPECT_TRUE(tty->Write(first));
  EXPECT_GT(tty->queued(), 0u);
  EXPECT_TRUE(tty->Write(second));
  EXPECT_GT(tty->queued(), second.size());
  std::string arrived;
  for (;;) {
    const std::string got = pty.ReadSome();
    if (got.empty() && tty->queued() == 0) break;
    arrived += got;
    tty->Flush();
  }
  EXPECT_EQ(tty->queued(), 0u);
  EXPECT_TRUE(arrived == first + second);
}

// Drain waits until the terminal has taken everything: what is written last before leaving (the
// modes put back) is never left behind.
TEST(Tty, DrainWaitsUntilTheTerminalHasTakenAll) {
  PtyPair pty;
  std::optional<Tty> tty = Tty::Open(pty.slave, pty.slave);
  ASSERT_TRUE(tty.has_value());
  const std::string text = Letters(1 << 20);
  tty->Write(text);
  std::string arrived;
  std::thread reader([&] {
    // Half a minute of nothing at all ends it: the bytes are not coming.
    for (int quiet = 0; arrived.size() < text.size() && quiet < 600;) {
      const std::string got = pty.ReadSome();
      quiet = got.empty() ? quiet + 1 : 0;
      arrived += got;
    }
  });
  tty->Drain();
  EXPECT_EQ(tty->queued(), 0u);
  reader.join();
  EXPECT_TRUE(arrived == text);
}

}  // namespace
}  // namespace tambrix
