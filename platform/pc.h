#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/bios_data.h"
#include "platform/console.h"
#include "platform/keystroke.h"

namespace tambrix {

class Host;

// The emulated PC: the memory the programs address (the two display buffers and the BIOS data
// area), the BIOS keyboard buffer, the video services and the console layer. One object per
// machine; nothing in it is global.
class Pc {
 public:
  static constexpr std::uint16_t kColourSegment = 0xB800;
  static constexpr std::uint16_t kMonoSegment = 0xB000;
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScreenBytes = kRows * kColumns * 2;
  using Screen = std::array<std::uint8_t, kScreenBytes>;
  // The screen of the start: blanks, light grey on black.
  static constexpr Screen BlankScreen() {
    Screen screen{};
    for (std::size_t at = 0; at < screen.size(); at += 2) {
      screen[at] = ' ';
      screen[at + 1] = 0x07;
    }
    return screen;
  }
  static constexpr int kKeyBufferSlots = 15;

  explicit Pc(Host& host);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Host& host() { return host_; }
  Console& console() { return console_; }
  const Console& console() const { return console_; }

  // Byte access by real-mode address. Only the display buffers and the BIOS data area exist;
  // elsewhere reads give 0 and writes are dropped.
  std::uint8_t Peek(std::uint16_t segment, std::uint16_t offset) const;
  void Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

  // The 4000-byte display buffer at a segment (B800h or B000h; any other gives the colour one).
  std::span<std::uint8_t, kScreenBytes> Display(std::uint16_t segment);
  std::span<const std::uint8_t, kScreenBytes> Display(std::uint16_t segment) const;
  // The buffer the adapter shows in the current video mode.
  std::uint16_t ActiveSegment() const;
  std::span<std::uint8_t, kScreenBytes> ActiveDisplay() { return Display(ActiveSegment()); }
  std::span<const std::uint8_t, kScreenBytes> ActiveDisplay() const { return Display(ActiveSegment()); }

  // BIOS data area (segment 0040h; offsets in platform/bios_data.h).
  std::uint8_t BiosByte(std::uint16_t offset) const { return Peek(bios_data::kSegment, offset); }
  void SetBiosByte(std::uint16_t offset, int value) {
    Poke(bios_data::kSegment, offset, static_cast<std::uint8_t>(value));
  }
  std::uint8_t VideoMode() const;
  void SetVideoMode(std::uint8_t mode);
  std::uint8_t ShiftFlags() const;
  void SetShiftFlags(std::uint8_t flags);
  std::uint32_t Ticks() const;
  void AdvanceTicks(std::uint32_t ticks);

  // BIOS keyboard buffer (15 keystrokes).
  bool PushKey(Keystroke key);  // false, and nothing stored, when the buffer is full
  std::optional<Keystroke> PopKey();
  std::optional<Keystroke> PeekKey() const;
  int KeysWaiting() const;
  // A key pressed on the keyboard: what the BIOS keyboard handler does with it (Ins toggles the
  // Insert bit, then the keystroke is stored). False when the buffer was full.
  bool PressKey(Keystroke key);

  // Video BIOS services 06h and 07h: scroll the rectangle (0-based rows and columns, inclusive) up
  // or down by lines; 0 lines, or as many as the rectangle has, blanks it with attr.
  void ScrollUp(int lines, std::uint8_t attr, int top, int left, int bottom, int right);
  void ScrollDown(int lines, std::uint8_t attr, int top, int left, int bottom, int right);

 private:
  void Scroll(int lines, std::uint8_t attr, int top, int left, int bottom, int right, bool up);

  Host& host_;
  Screen colour_ = BlankScreen();
  Screen mono_ = BlankScreen();
  std::array<std::uint8_t, 256> bios_data_{};
  // Keystroke::text of each of the keyboard buffer's 16 slots (one always stays free), beside
  // the buffer's two bytes a slot.
  std::array<char32_t, kKeyBufferSlots + 1> key_text_{};
  Console console_;
};

}  // namespace tambrix
