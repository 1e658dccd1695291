#pragma once

// A tmux server of our own as the real terminal: panes of a chosen size, each running a program,
// typed at with send-keys and read back with capture-pane, down to the colours of every cell and
// the modes the program set. Its socket and configuration live in a folder of the test's, so no
// user's tmux or configuration takes part.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/pane_capture.h"
#include "harness/temp_folder.h"

namespace tambrix::e2e {

class TmuxServer {
 public:
  // A server whose panes keep up to 200,000 lines of history and give their programs `terminal`
  // as TERM and `shell` as SHELL (tmux sets it to its default shell, whatever the environment
  // says); a pane stays on show after its program ends, so a crash leaves its last screen.
  TmuxServer(const std::filesystem::path& folder, const std::string& terminal, const std::string& shell)
      : socket_((folder / "tmux.sock").native()), configuration_((folder / "tmux.conf").native()) {
    testing_support::WriteBytes(configuration_,
                                "set -g status off\nset -g history-limit 200000\n"
                                "set -g remain-on-exit on\nset -g default-terminal " +
                                    terminal + "\nset -g default-shell " + shell + "\n");
  }
  // The server ends with every pane's program, waited for so none of them writes into the test's
  // folders once the test has removed them. Where tmux cannot be run there is nothing to end.
  ~TmuxServer() {
    try {
      std::istringstream listed(Run({"list-panes", "-a", "-F", "#{pane_pid}"}));
      std::vector<pid_t> programs;
      for (pid_t program = 0; listed >> program;) programs.push_back(program);
      Run({"kill-server"});
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      for (const pid_t program : programs) {
        while (kill(program, 0) == 0 && std::chrono::steady_clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } catch (const std::system_error&) {}
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // A pane of its own session, `name`, running `program` in `folder` with `environment` added.
  // The program is started without a shell between, which would not pass PS1 on.
  void Open(const std::string& name, int rows, int columns, const std::filesystem::path& folder,
            const std::vector<std::pair<std::string, std::string>>& environment, const std::string& program) {
    std::vector<std::string> arguments = {
        "new-session",        "-d", "-s",           name, "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-c", folder.native()};
    for (const auto& [variable, value] : environment) {
      arguments.push_back("-e");
      arguments.push_back(std::string(variable).append("=").append(value));
    }
    arguments.insert(arguments.end(), {"/usr/bin/env", program});  // two words: no shell
    Run(arguments);
  }

  // Text typed as it stands, control characters included.
  void Type(const std::string& pane, const std::string& text) { Run({"send-keys", "-t", pane, "-l", text}); }
  // A key by tmux's name for it (C-M-Space, Escape, C-c), in the bytes the pane's TERM gives it.
  void Press(const std::string& pane, const std::string& key) { Run({"send-keys", "-t", pane, key}); }

  PaneState State(const std::string& pane) {
    PaneState state;
    const std::string rows = Run({"capture-pane", "-p", "-e", "-N", "-t", pane});
    for (std::size_t at = 0; at < rows.size();) {
      const std::size_t end = rows.find('\n', at);
      state.rows.push_back(rows.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    state.modes = Run({"display-message", "-p", "-t", pane, kModes});
    return state;
  }

  // A server option, for every session.
  void SetOption(const std::string& option, const std::string& value) { Run({"set", "-g", option, value}); }
  // The newest paste buffer: where a pane's clipboard request lands with set-clipboard on; empty
  // when there is none.
  std::string PasteBuffer() const { return Run({"show-buffer"}); }

  // Every line of the pane's history and screen, as plain text.
  std::string History(const std::string& pane) {
    return Run({"capture-pane", "-p", "-S", "-", "-E", "-", "-t", pane});
  }

 private:
  // The cursor and the modes of the pane that tmux tells; this tmux has no format for bracketed
  // paste, autowrap or the cursor's shape. The mouse encoding is left out: it is tambrix's to set.
  static constexpr char kModes[] =
      "cursor #{cursor_x},#{cursor_y} shown #{cursor_flag} alternate #{alternate_on} "
      "mouse #{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_all_flag} "
      "keypad #{keypad_flag} cursor-keys #{keypad_cursor_flag} insert #{insert_flag} "
      "origin #{origin_flag} region #{scroll_region_upper}-#{scroll_region_lower}";

  // tmux with these arguments, its output; every call in the same locale, so the server (started
  // by the first) and its panes read UTF-8.
  std::string Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", configuration_});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string path = "PATH=/usr/bin:/bin";
    std::string locale = "LC_ALL=C.UTF-8";
    char* envp[] = {path.data(), locale.data(), nullptr};

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t got; !failed && (got = read(out[0], buffer, sizeof buffer)) != 0;) {
      if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
      if (got < 0 && errno != EINTR) break;
    }
    close(out[0]);
    if (failed) throw std::system_error(failed, std::generic_category(), "tmux");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  std::string socket_;
  std::string configuration_;
};

}  // namespace tambrix::e2e
