// Alt+C and Ctrl+Insert copy the current entry to the clipboard of a real terminal: tmux, which
// with set-clipboard on takes the request into its paste buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "e2e/tmux_server.h"

namespace tambrix::e2e {
namespace {

// Checks done before the deadline, so a condition already true returns at once. It then retries
// every 50 ms, giving up with false after about 10 seconds.
bool PollUntil(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(ClipboardEndToEnd, TheEntryReachesTheTerminalsClipboard) {
  World world;
  // The first entry's "|" ends a line and the text after "//" is not copied, so Alt+C must yield
  // "echo one\nls". The second entry is café in UTF-8.
  WriteBytes(world.drive_c() / "tambrix.dat", "echo one|ls  // two lines\ncaf\xC3\xA9\n");
  TmuxServer tmux(world / "", "tmux-256color", (world / "shell").native());
  std::vector<std::pair<std::string, std::string>> environment = world.Environment();
  environment.emplace_back("LC_ALL", "C.UTF-8");
  tmux.Open("tambrix", 25, 80, world / "work", environment, (world / "bin/tambrix").native());
  tmux.SetOption("set-clipboard", "on");
  const auto shows = [&](std::string_view text) {
    return PollUntil([&] { return tmux.State("tambrix").Shows(text); });
  };
  ASSERT_TRUE(shows("activate.")) << tmux.State("tambrix").Text();
  // Ctrl+Alt+Space opens the action prompt, and Esc there leads to the editor, whose legend marks
  // it ready for keys.
  tmux.Press("tambrix", "C-M-Space");
  ASSERT_TRUE(shows(kActionPrompt)) << tmux.State("tambrix").Text();
  tmux.Press("tambrix", "Escape");
  ASSERT_TRUE(shows(kLegend)) << tmux.State("tambrix").Text();

  // Alt+C copies the first entry, the current one when the editor opens.
  tmux.Press("tambrix", "M-c");
  EXPECT_TRUE(PollUntil([&] { return tmux.PasteBuffer() == "echo one\nls"; })) << tmux.PasteBuffer();
  EXPECT_TRUE(shows("Copied to Clipboard")) << tmux.State("tambrix").Text();
  // Down moves to the second entry, whose UTF-8 bytes must reach the paste buffer unchanged.
  tmux.Press("tambrix", "Down");
  tmux.Press("tambrix", "C-IC");  // Ctrl+Insert
  EXPECT_TRUE(PollUntil([&] { return tmux.PasteBuffer() == "caf\xC3\xA9"; })) << tmux.PasteBuffer();
}

}  // namespace
}  // namespace tambrix::e2e
