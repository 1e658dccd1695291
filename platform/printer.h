#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/environment.h"

namespace tambrix {

// The status byte of the BIOS printer service.
namespace printer_status {
inline constexpr int kTimeOut = 0x01;
inline constexpr int kIoError = 0x08;
inline constexpr int kSelected = 0x10;
inline constexpr int kOutOfPaper = 0x20;
inline constexpr int kAcknowledge = 0x40;
inline constexpr int kNotBusy = 0x80;
inline constexpr int kReady = kNotBusy | kSelected;
}  // namespace printer_status

// The failure code a printer status stands for: 27 out of paper, 57 I/O error, 24 time-out, and
// 0 when the status shows no fault.
int PrinterFailureCode(int status);

// Printer 0 (LPT1) as the program sees it: one byte at a time, each answered with a status.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual int Send(std::uint8_t byte) = 0;
  // Ends the job: a command sink is told the job is complete.
  virtual int Close() = 0;
};

// Where LPT1's bytes go: TAMBRIX_LPT1 when set, else the capture file C:\LPT1.TXT (the host path
// of that name in drive C; empty when drive C is not there, which prints as a time-out).
std::string Lpt1Sink(const Environment& environment, const DriveMap& drives);

// LPT1 on the host. The sink is a file (appended to), a device or FIFO, or "|command args": the
// command is started without a shell (the rest split at spaces), reads the printout on its
// standard input, and its own output is discarded so it cannot disturb the screen. The sink is
// opened at the first byte and stays open until Close, which for a command ends the job.
//
// Each byte is written as it comes, and the status of its write answers it, as a printer's
// status answers each character: a fault shows at the byte it struck, and what was printed
// before it stays printed (a listing is small). Failures come from the sink itself: a full disk
// (ENOSPC, also what the Linux parallel-port driver reports for paper out) is out of paper; a
// sink that takes no byte within the time-out (a full pipe, a busy device, a FIFO nobody reads)
// is a time-out; any other write error, a command that stopped reading or failed to start, is an
// I/O error. After a failure the job is dropped, and the next byte starts a new one.
class Printer : public PrinterPort {
 public:
  explicit Printer(std::string sink, std::chrono::milliseconds time_out = std::chrono::seconds(1));
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  int Send(std::uint8_t byte) override;
  // Also waits (up to the time-out) for a command to finish; one that fails is an I/O error.
  int Close() override;
  // Collects the commands of dropped jobs that have ended, so none lingers as a zombie; for the
  // host to call when a child ends.
  void Reap();

 private:
  int OpenSink();
  int Write(std::uint8_t byte);  // its status
  int Fail(int status);

  std::string sink_;
  std::chrono::milliseconds time_out_;
  int fd_ = -1;
  pid_t command_ = -1;
  std::vector<pid_t> finishing_;  // commands of dropped jobs, reaped when they end
};

}  // namespace tambrix
