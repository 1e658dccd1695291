// tambcfg: writes the swap drive into the tambrix program file in the current directory.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/environment.h"
#include "platform/failure.h"
#include "platform/information_options.h"
#include "platform/pc.h"
#include "platform/terminal/signal_watch.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/tty.h"
#include "platform/trace.h"
#include "swapcfg/program_file.h"
#include "swapcfg/swap_configurator.h"
#include "swapcfg/usage.h"
#include "toolkit/toolkit.h"

// Runs tambcfg from the command line to the exit status. An information option is answered before
// any terminal is opened, and standard input must be a terminal. The terminal, the PC and the
// toolkit are then built, and the program file is looked up once in the current directory. The
// configurator asks for a drive letter and patches the file through the callback. The patch's
// message is kept and printed on standard error after the terminal is left.
int main(int argc, char** argv) {
  using namespace tambrix;
  const ProgramInformation information{.name = "tambcfg", .usage = kTambcfgUsage};
  // The span skips argv[0], the program's name.
  const std::span<char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  if (const std::optional<int> status = AnswerInformationOption(arguments, information, stdout))
    return *status;
  std::optional<Tty> tty = Tty::Open(STDIN_FILENO, STDOUT_FILENO);
  if (!tty) {
    std::fputs("tambcfg: standard input is not a terminal\n", stderr);
    return 1;
  }
  const Environment environment = ProcessEnvironment();
  std::string trace_error;
  Trace trace = Trace::FromEnvironment(environment, trace_error);
  // A bad trace setting is reported, but the program still runs.
  if (!trace_error.empty()) std::fprintf(stderr, "tambcfg: %s\n", trace_error.c_str());
  TerminalHost terminal(*tty, TerminalOptionsFrom(environment), trace);
  Pc pc(terminal);
  PowerOn(pc, environment);
  Toolkit tk{pc};
  const std::filesystem::path program_file = FindProgramFile(std::filesystem::current_path());
  std::string message;
  int status;
  try {
    status = RunSwapConfigurator(tk, [&](char letter) {
      PatchOutcome outcome = PatchSwapDrive(program_file, letter);
      // The message is kept, so the refusal can be printed after the terminal has been given back.
      message = outcome.message;
      return outcome;
    });
    terminal.Draw(pc);  // the cleared screen, for as long as the terminal shows it
  } catch (const EndRequested& end) {
    tty->Leave();
    SignalWatch::EndBy(end.signal);
  } catch (const Failure& failure) {
    // No failure path of its own: the platform's default report.
    tty->Leave();
    std::fprintf(stderr, "tambcfg: run-time error %d\n", failure.code);
    // Status 2 keeps a run-time failure apart from the configurator's own 1.
    return 2;
  }
  tty->Leave();
  // The message is printed only after Leave, so it lands on the restored terminal.
  if (!message.empty()) std::fprintf(stderr, "tambcfg: %s\n", message.c_str());
  return status;
}
