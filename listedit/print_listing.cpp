#include "listedit/print_listing.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "listedit/dialogs.h"
#include "listedit/list_text.h"
#include "platform/failure.h"
#include "platform/host.h"
#include "platform/printer.h"
#include "platform/speaker.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

constexpr int kLineWidth = 80;
constexpr char kCr = '\r', kLf = '\n', kFormFeed = '\f';

// A fault stops the listing where it stands.
void CheckStatus(int status) {
  if (const int code = PrinterFailureCode(status)) throw Failure{code};
}

void SendByte(PrinterChannel& printer, char byte) {
  CheckStatus(printer.port.Send(static_cast<std::uint8_t>(byte)));
}

void LineEnd(PrinterChannel& printer) {
  SendByte(printer, kCr);
  SendByte(printer, kLf);
  printer.column = 0;
}

// One character: a code page 437 byte, or the bytes of a UTF-8 character. Control characters go
// out unchanged but take no column.
void SendChar(PrinterChannel& printer, std::string_view character) {
  for (char byte : character) SendByte(printer, byte);
  if (character.size() == 1 && static_cast<std::uint8_t>(character[0]) < 32) return;
  if (++printer.column == kLineWidth) LineEnd(printer);
}

// A text that would overrun the line starts on a new one, unless no line could hold it anyway.
// Columns count characters, whatever their bytes.
void SendText(PrinterChannel& printer, std::string_view text, bool utf8 = false) {
  const std::vector<std::string_view> characters = Characters(text, utf8);
  const int length = static_cast<int>(characters.size());
  if (printer.column + length > kLineWidth && length <= kLineWidth) LineEnd(printer);
  for (std::string_view character : characters) SendChar(printer, character);
}

// Spaces until the next character lands in the given 1-based column.
void SpacesToColumn(PrinterChannel& printer, int column) {
  if (printer.column > column - 1) LineEnd(printer);
  while (printer.column < column - 1) SendChar(printer, " ");
}

std::string DateText(const CivilDate& date) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

void SendListing(Toolkit& tk, const List& list, PrinterChannel& printer) {
  SpacesToColumn(printer, 5);
  SendText(printer, DateText(tk.pc.host().Today()));
  SendText(printer, "              Tambrix(tm) File Listing");
  LineEnd(printer);
  SendText(printer, std::string{kCr, kCr});
  LineEnd(printer);
  SendText(printer, std::string(75, '-'));
  LineEnd(printer);
  // The entries in the list file's encoding.
  const bool utf8 = WritesUtf8(list);
  for (int i = 1; i <= list.count; ++i) {
    SendText(printer, utf8 ? Utf8Text(list.At(i)) : list.Entry(i), utf8);
    LineEnd(printer);
  }
  SendText(printer, std::string(1, kFormFeed));
  LineEnd(printer);
  // The listing is one job: a sink that prints through a command learns here that it is complete,
  // and a job that fails at its end counts as a printer fault like any other.
  CheckStatus(printer.port.Close());
  Sound(tk.pc, 5000, 0.5);
  Sound(tk.pc, 1000, 0.5);
}

}  // namespace

void PrintListing(Toolkit& tk, const List& list, PrinterChannel& printer) {
  const ScreenImage saved = SaveScreen(tk);
  AlertTone(tk);
  const bool yes = AskYesNo(tk, "Do you want to Print? Ready printer (LPT1:) Continue?",
                            " Select <Yes> or <No> and press ENTER ");
  RestoreScreen(tk, saved);
  if (yes) SendListing(tk, list, printer);
}

}  // namespace tambrix
