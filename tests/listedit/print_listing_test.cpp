/*
 * Tests PrintListing, which asks a yes/no question and, on yes, sends a dated heading, each entry
 * on its own line, and a form feed to a PrinterChannel. Most tests use a RecordingPort. It keeps
 * the bytes, counts ended jobs and can raise a fault status at a chosen byte. The last test goes
 * through a host Printer writing to a file. The channel's column carries over between listings, so
 * a line left open is dealt with first. Tones and the restored screen are checked alongside the
 * bytes and any failure code.
 */
#include "listedit/print_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/printer_port.h"
#include "harness/temp_folder.h"
#include "listedit/dialogs.h"
#include "listedit/list_file.h"
#include "listedit/list_text.h"
#include "platform/failure.h"
#include "platform/headless/headless_host.h"
#include "platform/printer.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// kAlert comes in every run, even one answered No or cut short by a fault; kDoneHigh then kDoneLow
// follow only a completed listing.
const ToneEvent kAlert{600, 3};
const ToneEvent kDoneHigh{5000, 0.5};
const ToneEvent kDoneLow{1000, 0.5};

// Every listing starts with this exact heading and ends with kEnd; the date part changes only
// where a test sets host.today.
const std::string kHeading =
    "    12-25-1994              Tambrix(tm) File Listing\r\n\r\r\r\n" + std::string(75, '-') + "\r\n";
const std::string kEnd = "\f\r\n";

struct PrintListingTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  testing_support::RecordingPort port;
  PrinterChannel channel{port};
  List list;
  ScreenImage before;

  // Each row is filled with its own letter, so a screen the question failed to restore differs
  // from before.
  void SetUp() override {
    for (int r = 1; r <= Pc::kRows; ++r) FillCells(tk, r, 1, 1, Pc::kColumns, 'A' + r, 0x1F);
    before = SaveScreen(tk);
  }

  // The capacity of 9 bounds each test to nine entries; count is set after the entries are filled.
  void SetEntries(const std::vector<std::string>& entries) {
    ResetList(list, 9);
    for (std::size_t i = 0; i < entries.size(); ++i) list.Entry(static_cast<int>(i) + 1) = entries[i];
    list.count = static_cast<int>(entries.size());
  }

  // Answers the question with Enter (YES is selected when it opens).
  void PrintWithYes() {
    // The key is queued before the call, since the headless host hands out scripted keys as the
    // dialog reads them.
    host.Key(keys::kEnter);
    PrintListing(tk, list, channel);
  }
};

TEST_F(PrintListingTest, ListingBytesForTheExampleList) {
  SetEntries({"DIR /W", "", "COPY *.* A: // backup |"});
  PrintWithYes();
  EXPECT_EQ(port.bytes, kHeading + "DIR /W\r\n\r\nCOPY *.* A: // backup |\r\n" + kEnd);
  EXPECT_EQ(port.jobs_ended, 1);
  // The form feed's line end leaves the channel at column 0 for the next listing.
  EXPECT_EQ(channel.column, 0);
  EXPECT_EQ(host.tones, (std::vector<ToneEvent>{kAlert, kDoneHigh, kDoneLow}));
  EXPECT_EQ(SaveScreen(tk), before);
}

TEST_F(PrintListingTest, DateComesFromTheSystem) {
  host.today = {2003, 7, 4};
  SetEntries({"x"});
  PrintWithYes();
  EXPECT_EQ(port.bytes.substr(0, 14), "    07-04-2003");
}

// The 80-letter entry fills the line, so the forced break and the entry's own end give "\r\n\r\n".
// The 85-letter one breaks after 80 and prints five more. The tab takes no column, so z is column
// 80.
TEST_F(PrintListingTest, LongEntriesBreakAtEightyColumnsAndControlsTakeNoColumn) {
  const std::string a80(80, 'a');
  const std::string b85(85, 'b');
  const std::string tabbed = std::string(79, 'c') + "\tz";
  SetEntries({a80, b85, tabbed, "end"});
  PrintWithYes();
  EXPECT_EQ(port.bytes, kHeading + a80 + "\r\n\r\n" + std::string(80, 'b') + "\r\nbbbbb\r\n" + tabbed +
                            "\r\n\r\nend\r\n" + kEnd);
  EXPECT_EQ(channel.column, 0);
}

// A UTF-8 list prints as the file holds it; columns count characters, not bytes.
TEST_F(PrintListingTest, AUtf8ListPrintsItsOwnTextCountingCharacters) {
  const std::string e = "\xC3\xA9";          // é
  const std::string nihon = "\xE6\x97\xA5";  // 日, no code page 437 form
  // 78 + é + 日 is 80 characters but more bytes, so it fills the line exactly as a80 does.
  const std::string eighty = std::string(78, 'a') + e + nihon;
  // The 80th character is 日, so é moves to a line of its own.
  const std::string wrapped = std::string(79, 'b') + nihon + e;
  const std::string tabbed = std::string(79, 'c') + "\t" + e;
  ResetList(list, 9);
  list.encoding = ListEncoding::kUtf8;
  list.At(1) = EntryFromOriginal(eighty);
  list.At(2) = EntryFromOriginal(wrapped);
  list.At(3) = EntryFromOriginal(tabbed);
  // A typed entry has no original and prints as the UTF-8 of its code page 437 text, so \x82 comes
  // out as é.
  list.At(4) = ListEntry{.text = "typed \x82", .original = std::nullopt};
  list.count = 4;
  PrintWithYes();
  EXPECT_EQ(port.bytes, kHeading + eighty + "\r\n\r\n" + std::string(79, 'b') + nihon + "\r\n" + e + "\r\n" +
                            tabbed + "\r\n\r\ntyped " + e + "\r\n" + kEnd);
}

TEST_F(PrintListingTest, ALineLeftOpenByAnEarlierListingIsEndedFirst) {
  SetEntries({"x"});
  channel.column = 30;  // a listing that failed mid-line
  PrintWithYes();
  EXPECT_EQ(port.bytes.substr(0, 16), "\r\n    12-25-1994");

  port.bytes.clear();
  // At column 2 no line end is sent; instead the heading's four leading spaces shrink to two, so
  // the date still starts at column 4.
  channel.column = 2;
  host.Key(keys::kEnter);
  PrintListing(tk, list, channel);
  EXPECT_EQ(port.bytes.substr(0, 12), "  12-25-1994");
}

// The Then action captures the screen while the question is up, and RestoreScreen brings that
// image back so its cells can be read.
TEST_F(PrintListingTest, TheQuestion) {
  SetEntries({"x"});
  ScreenImage shown;
  host.Then([&](Pc&) { shown = SaveScreen(tk); });
  host.Key(keys::kEsc);
  PrintListing(tk, list, channel);

  RestoreScreen(tk, shown);
  EXPECT_EQ(CellChar(pc, 10, 12), 0xDA);
  EXPECT_EQ(CellChar(pc, 12, 66), 0xD9);
  EXPECT_EQ(RowText(pc, 10).substr(12, 38), " Select <Yes> or <No> and press ENTER ");
  EXPECT_EQ(RowText(pc, 11).substr(12, 53), "Do you want to Print? Ready printer (LPT1:) Continue?");
  EXPECT_EQ(RowText(pc, 6).substr(36, 7), " YES   ");
  // YES and NO differ in attribute, YES carrying the one SetUp used.
  EXPECT_EQ(CellAttribute(pc, 6, 37), 0x1F);
  EXPECT_EQ(RowText(pc, 7).substr(36, 7), " NO    ");
  EXPECT_EQ(CellAttribute(pc, 7, 37), 0x70);
}

TEST_F(PrintListingTest, NoOrEscPrintsNothing) {
  SetEntries({"x"});
  for (const std::initializer_list<std::string>& answer :
       {std::initializer_list<std::string>{ExtendedKey(keys::kDown), Chr(keys::kEnter)},
        std::initializer_list<std::string>{Chr(keys::kEsc)}}) {
    host.tones.clear();
    // A two-byte answer carries an extended key's second byte.
    for (const std::string& k : answer) host.Key(static_cast<std::uint8_t>(k[0]), k.size() > 1 ? k[1] : 0);
    PrintListing(tk, list, channel);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(port.bytes, "");
    EXPECT_EQ(port.jobs_ended, 0);
    EXPECT_EQ(host.tones, std::vector<ToneEvent>{kAlert});
    EXPECT_EQ(SaveScreen(tk), before);
  }
}

TEST_F(PrintListingTest, APrinterFaultStopsTheListingAtOnce) {
  struct Case {
    int status;
    int code;
  };
  const Case cases[] = {
      {printer_status::kNotBusy | printer_status::kOutOfPaper, 27},
      {printer_status::kIoError, 57},
      {printer_status::kTimeOut, 24},
  };
  SetEntries({"DIR", "CLS"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh port and column per case, since a failed run leaves bytes recorded and the column
    // mid-line.
    port = testing_support::RecordingPort{};
    port.fault_at = 8;  // inside the date
    port.fault = c.status;
    channel.column = 0;
    host.tones.clear();
    host.Key(keys::kEnter);
    try {
      PrintListing(tk, list, channel);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, c.code);
    }
    // The port keeps nine bytes, through index 8 where the fault was set, and nothing is sent
    // after it.
    EXPECT_EQ(port.bytes, "    12-25");
    EXPECT_EQ(port.jobs_ended, 0);
    EXPECT_EQ(host.tones, std::vector<ToneEvent>{kAlert});
    EXPECT_EQ(SaveScreen(tk), before);  // the question was gone before printing began
  }
}

// The same listing through the host's printer port, into a capture file and onto a full disk.
TEST_F(PrintListingTest, ThroughTheHostPrinter) {
  const testing_support::TempFolder dir("tambrix-print");
  const std::filesystem::path capture = dir / "lpt1.txt";
  SetEntries({"DIR /W"});
  {
    Printer printer(capture.string());
    PrinterChannel lpt1{printer};
    host.Key(keys::kEnter);
    PrintListing(tk, list, lpt1);
  }
  EXPECT_EQ(testing_support::ReadBytes(capture), kHeading + "DIR /W\r\n" + kEnd);

  // Writes to /dev/full fail for lack of space; the failure carries the same code as the
  // out-of-paper case above.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  host.tones.clear();
  Printer full("/dev/full");
  PrinterChannel lpt1{full};
  host.Key(keys::kEnter);
  try {
    PrintListing(tk, list, lpt1);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 27);
  }
  EXPECT_EQ(host.tones, std::vector<ToneEvent>{kAlert});
}

}  // namespace
}  // namespace tambrix
