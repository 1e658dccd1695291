#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/test_drives.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace printer_status;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestDrives;
using testing_support::WriteBytes;

int SendText(PrinterPort& printer, std::string_view text) {
  int status = kReady;
  for (char c : text) {
    status = printer.Send(static_cast<std::uint8_t>(c));
    if (status != kReady) break;
  }
  return status;
}

// Sends lines until the printer reports a fault (or a megabyte went out without one).
int SendUntilFault(PrinterPort& printer) {
  const std::string line(79, 'x');
  for (int i = 0; i < 13'000; ++i) {
    int status = SendText(printer, line + "\r\n");
    if (status != kReady) return status;
  }
  return kReady;
}

TEST(PrinterTest, StatusGivesTheFailureCode) {
  EXPECT_EQ(PrinterFailureCode(kReady), 0);
  EXPECT_EQ(PrinterFailureCode(kOutOfPaper | kSelected), 27);
  EXPECT_EQ(PrinterFailureCode(kOutOfPaper | kIoError | kTimeOut), 27);
  EXPECT_EQ(PrinterFailureCode(kIoError | kSelected), 57);
  EXPECT_EQ(PrinterFailureCode(kIoError | kTimeOut), 57);
  EXPECT_EQ(PrinterFailureCode(kTimeOut), 24);
  EXPECT_EQ(PrinterFailureCode(kAcknowledge | kNotBusy), 0);
}

TEST(PrinterTest, FileSinkGetsEveryByteAppended) {
  TempFolder tmp;
  WriteBytes(tmp / "lpt1.txt", "before\r\n");
  Printer printer((tmp / "lpt1.txt").native());
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(SendText(printer, "DIR /W\r"), kReady);
  EXPECT_EQ(ReadBytes(tmp / "lpt1.txt"), "before\r\nDIR /W\r");  // each byte as it comes
  EXPECT_EQ(SendText(printer, "\n" + all + "\f\r\n"), kReady);
  EXPECT_EQ(printer.Close(), kReady);
  EXPECT_EQ(ReadBytes(tmp / "lpt1.txt"), "before\r\nDIR /W\r\n" + all + "\f\r\n");
}

TEST(PrinterTest, DefaultSinkIsACaptureFileInDriveC) {
  TempFolder tmp;
  DriveMap drives = TestDrives(tmp);
  EXPECT_EQ(Lpt1Sink(FixedEnvironment({}), drives), (drives.Root('C') / "LPT1.TXT").native());
  EXPECT_EQ(Lpt1Sink(FixedEnvironment({{"TAMBRIX_LPT1", "|lpr -P x"}}), drives), "|lpr -P x");
  EXPECT_EQ(Lpt1Sink(FixedEnvironment({}), DriveMap(FixedEnvironment({}), "/")), "");
  Printer nowhere("");
  EXPECT_EQ(SendText(nowhere, "x\n"), kTimeOut);  // no printer at all
}

TEST(PrinterTest, CommandSinkRunsWithoutAShell) {
  TempFolder tmp;
  // No shell: "$HOME" is a plain argument of tee, so it is a file name.
  const std::string out = (tmp / "out").native();
  Printer printer("|tee  " + out + " " + (tmp / "$HOME").native());
  EXPECT_EQ(SendText(printer, "first\r\nsecond\r\n\f"), kReady);
  EXPECT_EQ(printer.Close(), kReady);
  EXPECT_EQ(ReadBytes(out), "first\r\nsecond\r\n\f");
  EXPECT_EQ(ReadBytes(tmp / "$HOME"), "first\r\nsecond\r\n\f");
  // The next job starts the command again.
  EXPECT_EQ(SendText(printer, "third\r\n"), kReady);
  EXPECT_EQ(printer.Close(), kReady);
  EXPECT_EQ(ReadBytes(out), "third\r\n");
}

TEST(PrinterTest, CommandThatStopsReadingOrFailsIsAnIoError) {
  Printer stops("|head -c 10", 2s);
  EXPECT_EQ(SendUntilFault(stops), kIoError | kSelected);  // EPIPE, and the test is still alive
  Printer missing("|/nonexistent/printer-command");
  EXPECT_EQ(SendText(missing, "x\r\n"), kIoError | kSelected);
  // Reads everything but fails: reported when the job ends.
  Printer fails("|cat /nonexistent/file -");
  EXPECT_EQ(SendText(fails, "x\r\n"), kReady);
  EXPECT_EQ(fails.Close(), kIoError | kSelected);
}

TEST(PrinterTest, SinkThatTakesNothingTimesOut) {
  // The command outlives the 64 KiB it takes to fill the pipe a character at a time.
  Printer never_reads("|sleep 5", 50ms);
  EXPECT_EQ(SendUntilFault(never_reads), kTimeOut);

  TempFolder tmp;
  ASSERT_EQ(mkfifo((tmp / "lpt").c_str(), 0600), 0);
  Printer nobody_listening((tmp / "lpt").native(), 50ms);  // a FIFO without a reader
  EXPECT_EQ(SendText(nobody_listening, "x\r\n"), kTimeOut);
}

TEST(PrinterTest, FullDiskIsOutOfPaper) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Printer printer("/dev/full");
  EXPECT_EQ(SendText(printer, "x"), kOutOfPaper | kSelected);
  EXPECT_EQ(PrinterFailureCode(SendText(printer, "again\r\n")), 27);
}

// A file that may grow only so far (RLIMIT_FSIZE, with SIGXFSZ ignored) is a real sink that
// fails in the middle of a line: the fault answers the byte it struck, and what was printed
// before it stays printed.
TEST(PrinterTest, AFaultMidLineAnswersItsByteAndLeavesWhatWasPrinted) {
  TempFolder tmp;
  WriteBytes(tmp / "lpt1.txt", "before\r\n");
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{.rlim_cur = 8 + 5, .rlim_max = limit.rlim_max};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGXFSZ, &ignore, &previous);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Printer printer((tmp / "lpt1.txt").native());
  std::vector<int> statuses;
  for (const char c : std::string("hello world\r\n"))
    statuses.push_back(printer.Send(static_cast<std::uint8_t>(c)));
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(std::vector(statuses.begin(), statuses.begin() + 6),
            (std::vector{kReady, kReady, kReady, kReady, kReady, kOutOfPaper | kSelected}));
  EXPECT_EQ(ReadBytes(tmp / "lpt1.txt"), "before\r\nhello");
}

}  // namespace
}  // namespace tambrix
