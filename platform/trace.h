#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace tambrix {

// A trace for bug reports: one line for each decision the user cannot see (what the terminal
// answered and the modes chosen, where each key went, what woke the program, the swap file's and
// the list file's operations), written to the file TAMBRIX_TRACE names. Each line is its time in
// milliseconds since the start, a topic and the text, written at once, so that a crash keeps
// everything before it.
//
// Off, it costs nothing: Note takes the line as a function that is called only when the trace is
// on, so nothing is formatted and nothing is written. The file is made afresh, readable and
// writable by its owner only, and never through a symbolic link.
class Trace {
 public:
  // A trace that is off.
  Trace() = default;
  // The trace TAMBRIX_TRACE asks for, off when it is unset or empty. A file that cannot be made
  // leaves it off; `error` then says why.
  static Trace FromEnvironment(const Environment& environment, std::string& error);
  ~Trace();
  Trace(Trace&& other) noexcept;
  Trace& operator=(Trace&&) = delete;
  Trace(const Trace&) = delete;

  bool on() const { return fd_ >= 0; }

  // One line, `text()` (a string) made only when the trace is on.
  template <typename MakeText>
  void Note(std::string_view topic, MakeText&& text) {
    if (on()) Write(topic, text());
  }

 private:
  explicit Trace(int fd) : fd_(fd), start_(std::chrono::steady_clock::now()) {}
  void Write(std::string_view topic, std::string_view text);

  int fd_ = -1;
  std::chrono::steady_clock::time_point start_{};
};

// Bytes as a trace line shows them: printable ASCII as it is, backslash doubled, ESC as \e and
// every other byte as \xNN.
std::string EscapedBytes(std::string_view bytes);

}  // namespace tambrix
