#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tambrix {

class Pc;

// The cursor-based console layer: cursor position and shape (kept in the BIOS data area, where
// the BIOS keeps them), cursor visibility, the current attribute, and printing with line wrap and
// the held-back scroll at row 25, column 80. Rows and columns are 1-based.
class Console {
 public:
  explicit Console(Pc& pc) : pc_(pc) {}

  // 0 keeps that coordinate.
  void Locate(int row, int column);
  int CursorRow() const;
  int CursorColumn() const;

  void ShowCursor(bool visible);
  bool CursorVisible() const { return visible_; }
  // Start and end scan line, each 0-32; outside that range the shape stays as it was.
  void SetCursorShape(int start, int end);
  int CursorStart() const;
  int CursorEnd() const;

  // Current attribute = ((bg AND 7) << 4) OR (fg AND 15) OR (80h when fg >= 16).
  void SetColour(int foreground, int background);
  std::uint8_t Attribute() const { return attribute_; }

  // Every byte is a glyph: no byte of the text acts as a control character.
  void Print(std::string_view text);
  void NewLine();
  void PrintLine(std::string_view text) {
    Print(text);
    NewLine();
  }
  void ClearScreen();

  // Where printed text (code page 437) and line breaks are also recorded, as on a teletype, for
  // a host that shows the PC's screen only at times and must carry what was printed outside
  // them; nothing is recorded without one.
  void set_transcript(std::string* transcript) { transcript_ = transcript; }

  // The character (which = 0) or attribute (which != 0) of a cell; Failure 5 off the screen.
  int ReadCell(int row, int column, int which = 0) const;

  // A key string: one character, or 0 and the scan code for an extended key; "" when none is
  // waiting. An empty buffer lets the host take input first.
  std::string ReadKey();
  bool KeyWaiting();

 private:
  void PutGlyph(std::uint8_t glyph);
  void SetCursor(int row, int column);

  Pc& pc_;
  std::uint8_t attribute_ = 0x07;
  bool visible_ = true;
  bool wrap_pending_ = false;
  std::string* transcript_ = nullptr;
};

}  // namespace tambrix
