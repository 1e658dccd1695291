// tambrix: the user's shell inside the emulated PC, with Tambrix resident over it.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/failure.h"
#include "platform/information_options.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "platform/resident_services.h"
#include "platform/session/installed_test_socket.h"
#include "platform/session/session_host.h"
#include "platform/terminal/signal_watch.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/tty.h"
#include "platform/trace.h"
#include "resident/startup.h"
#include "resident/usage.h"

namespace tambrix {
namespace {

// The command tail as DOS hands it over: what follows the program's name.
std::string CommandTail(int argc, char** argv) {
  // Each argument is preceded by one space: "tambrix /u" gives " /u", and no arguments give an
  // empty tail.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}

struct Outcome {
  // The status stays 1 when Run throws before RunTambrix returns.
  int status = 1;
  int ended_by = 0;  // the signal that ended the session, if one did
  std::string standard_error;
};

// Each object is built from those before it: environment, trace, drives, files, printer, terminal,
// PC, session, services. Reordering them breaks those dependencies.
void Run(int argc, char** argv, Tty& tty, Outcome& outcome) {
  const Environment environment = ProcessEnvironment();
  std::string trace_error;
  Trace trace = Trace::FromEnvironment(environment, trace_error);
  // A trace set-up error is reported on exit but does not stop the run.
  if (!trace_error.empty()) outcome.standard_error += "tambrix: " + trace_error + "\n";
  DriveMap drives(environment, std::filesystem::current_path());
  DosFiles files(drives);
  Printer printer(Lpt1Sink(environment, drives));
  TerminalOptions options = TerminalOptionsFrom(environment);
  options.own_screen = false;  // the shell's screen is the terminal's own, history and all
  TerminalHost terminal(tty, options, trace);
  // The printer reaps its child whenever the terminal reports that a child ended.
  terminal.OnChildEnded([&printer] { printer.Reap(); });
  Pc pc(terminal);
  PowerOn(pc, environment);
  SessionHost session(terminal, pc, environment);
  trace.Note("socket", [&] { return InstalledTestSocketFolderNote(environment); });
  ResidentServices services(pc, files, session, trace);
  outcome.status = RunTambrix(CommandTail(argc, argv), pc, files, printer, services, environment);
  outcome.standard_error = session.standard_error();
  outcome.ended_by = session.ended_by();
}

}  // namespace
}  // namespace tambrix

int main(int argc, char** argv) {
  using namespace tambrix;
  const ProgramInformation information{.name = "tambrix", .usage = kTambrixUsage};
  // The span skips the program's own name.
  const std::span<char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  // An information option is answered and its status returned before any terminal is opened.
  if (const std::optional<int> status = AnswerInformationOption(arguments, information, stdout))
    return *status;
  std::optional<Tty> tty = Tty::Open(STDIN_FILENO, STDOUT_FILENO);
  if (!tty) {
    std::fputs("tambrix: standard input is not a terminal\n", stderr);
    return 1;
  }
  Outcome outcome;
  // A Failure reports its run-time code; EndRequested records the signal instead of an error.
  try {
    Run(argc, argv, *tty, outcome);
  } catch (const std::exception& error) {
    outcome.standard_error += std::string("tambrix: ") + error.what() + "\n";
  } catch (const Failure& failure) {
    outcome.standard_error += "tambrix: run-time error " + std::to_string(failure.code) + "\n";
  } catch (const EndRequested& end) {
    outcome.ended_by = end.signal;  // everything of the session is put away by now
  }
  // The terminal is left before standard error is written, so the messages appear after the
  // terminal is handed back.
  tty->Leave();
  std::fputs(outcome.standard_error.c_str(), stderr);
  // The signal goes to SignalWatch::EndBy only after the terminal is left and the errors are
  // written.
  if (outcome.ended_by != 0) SignalWatch::EndBy(outcome.ended_by);
  return outcome.status;
}
