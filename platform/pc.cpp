/*
 * Models the memory a DOS program sees of a PC: the BIOS data area and the colour and mono text
 * buffers, reached by segment and offset through Peek and Poke. The keyboard ring and the tick
 * count live in the data area itself, so raw memory reads and the methods agree. A separate array,
 * beside emulated memory, holds each queued key's extra text. Scrolling and ActiveDisplay use the
 * buffer that the video mode selects.
 */
#include "platform/pc.h"

#include <algorithm>
#include <cstring>

#include "platform/bios_data.h"
#include "platform/scan_codes.h"

namespace tambrix {
namespace {

using namespace bios_data;

constexpr std::uint32_t kBiosData = 0x400;
constexpr std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
  // Real-mode addressing: the segment times 16 plus the offset, so B800:0000 is B8000h.
  return (std::uint32_t{segment} << 4) + offset;
}

}  // namespace

Pc::Pc(Host& host) : host_(host), console_(*this) {
  bios_data_[kVideoMode] = 3;
  bios_data_[kScreenColumns] = Pc::kColumns;
  bios_data_[kCursorStart] = 6;
  bios_data_[kCursorEnd] = 7;
  bios_data_[kKeyHead] = bios_data_[kKeyTail] = kKeyBufferStart;
}

std::uint8_t Pc::Peek(std::uint16_t segment, std::uint16_t offset) const {
  const std::uint32_t at = Linear(segment, offset);
  if (at >= kBiosData && at < kBiosData + bios_data_.size()) return bios_data_[at - kBiosData];
  for (std::uint16_t seg : {kColourSegment, kMonoSegment}) {
    const std::uint32_t base = Linear(seg, 0);
    if (at >= base && at < base + kScreenBytes) return Display(seg)[at - base];
  }
  // Addresses outside the data area and both screens read as 0.
  return 0;
}

void Pc::Poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  const std::uint32_t at = Linear(segment, offset);
  if (at >= kBiosData && at < kBiosData + bios_data_.size()) {
    bios_data_[at - kBiosData] = value;
    return;
  }
  for (std::uint16_t seg : {kColourSegment, kMonoSegment}) {
    const std::uint32_t base = Linear(seg, 0);
    // Writes that fall outside every known range are dropped.
    if (at >= base && at < base + kScreenBytes) Display(seg)[at - base] = value;
  }
}

std::span<std::uint8_t, Pc::kScreenBytes> Pc::Display(std::uint16_t segment) {
  return segment == kMonoSegment ? std::span<std::uint8_t, kScreenBytes>(mono_)
                                 : std::span<std::uint8_t, kScreenBytes>(colour_);
}

std::span<const std::uint8_t, Pc::kScreenBytes> Pc::Display(std::uint16_t segment) const {
  return segment == kMonoSegment ? std::span<const std::uint8_t, kScreenBytes>(mono_)
                                 : std::span<const std::uint8_t, kScreenBytes>(colour_);
}

// Mode 7 selects the monochrome buffer; every other mode selects the colour one.
std::uint16_t Pc::ActiveSegment() const { return VideoMode() == 7 ? kMonoSegment : kColourSegment; }

std::uint8_t Pc::VideoMode() const { return bios_data_[kVideoMode]; }
void Pc::SetVideoMode(std::uint8_t mode) { bios_data_[kVideoMode] = mode; }
std::uint8_t Pc::ShiftFlags() const { return bios_data_[kShiftFlags]; }
void Pc::SetShiftFlags(std::uint8_t flags) { bios_data_[kShiftFlags] = flags; }

std::uint32_t Pc::Ticks() const {
  std::uint32_t ticks;
  // The 32-bit count is copied out of the data bytes with memcpy, so no unaligned read is made.
  std::memcpy(&ticks, &bios_data_[kTickCount], sizeof ticks);
  return ticks;
}

void Pc::AdvanceTicks(std::uint32_t ticks) {
  // Unsigned addition wraps the count modulo 2^32.
  const std::uint32_t now = Ticks() + ticks;
  std::memcpy(&bios_data_[kTickCount], &now, sizeof now);
}

// The keyboard buffer is the BIOS's own ring of 16 words in the data area; head and tail hold
// offsets into the data area, and one slot stays free to tell full from empty.
bool Pc::PushKey(Keystroke key) {
  const int tail = bios_data_[kKeyTail];
  // Each slot is two bytes, character then scan code; after the last slot the tail goes back to
  // the start.
  const int next = tail + 2 == kKeyBufferEnd ? kKeyBufferStart : tail + 2;
  // Full when the next slot would meet the head, so 16 slots hold at most 15 keys; the key is
  // dropped and false is returned.
  if (next == bios_data_[kKeyHead]) return false;
  bios_data_[tail] = key.ch;
  bios_data_[tail + 1] = key.scan;
  // The text sits outside emulated memory at the same slot index: a tail at kKeyBufferStart + 6 is
  // slot 3.
  key_text_[static_cast<std::size_t>(tail - kKeyBufferStart) / 2] = key.text;
  bios_data_[kKeyTail] = static_cast<std::uint8_t>(next);
  return true;
}

std::optional<Keystroke> Pc::PeekKey() const {
  const int head = bios_data_[kKeyHead];
  if (head == bios_data_[kKeyTail]) return std::nullopt;
  return Keystroke{bios_data_[head], bios_data_[head + 1],
                   key_text_[static_cast<std::size_t>(head - kKeyBufferStart) / 2]};
}

std::optional<Keystroke> Pc::PopKey() {
  const std::optional<Keystroke> key = PeekKey();
  if (key) {
    // Only the head moves; the old text entry stays until a later push writes over it.
    const int head = bios_data_[kKeyHead] + 2;
    bios_data_[kKeyHead] = static_cast<std::uint8_t>(head == kKeyBufferEnd ? kKeyBufferStart : head);
  }
  return key;
}

int Pc::KeysWaiting() const {
  const int slots = (kKeyBufferEnd - kKeyBufferStart) / 2;
  // Adding slots before the modulo keeps a wrapped difference positive: a tail at slot 2 and a
  // head at slot 14 give (-12 + 16) % 16 = 4 keys.
  return ((bios_data_[kKeyTail] - bios_data_[kKeyHead]) / 2 + slots) % slots;
}

bool Pc::PressKey(Keystroke key) {
  // Ins, plain or grey, toggles the Insert bit before the key is queued, so the flag changes even
  // when the buffer is full.
  if ((key.ch == 0 || key.ch == 0xE0) && key.scan == scan::kIns) {
    SetShiftFlags(ShiftFlags() ^ shift::kInsert);
  }
  return PushKey(key);
}

void Pc::ScrollUp(int lines, std::uint8_t attr, int top, int left, int bottom, int right) {
  Scroll(lines, attr, top, left, bottom, right, true);
}

void Pc::ScrollDown(int lines, std::uint8_t attr, int top, int left, int bottom, int right) {
  Scroll(lines, attr, top, left, bottom, right, false);
}

void Pc::Scroll(int lines, std::uint8_t attr, int top, int left, int bottom, int right, bool up) {
  // The BIOS clips the rectangle to the screen; so do we, so no write leaves the buffer.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // A count of zero, or one at least the window's height, blanks the whole window.
  if (lines <= 0 || lines >= height) lines = height;
  auto screen = ActiveDisplay();
  const std::size_t run = static_cast<std::size_t>(right - left + 1) * 2;
  auto cell = [&](int row) { return screen.data() + (row * kColumns + left) * 2; };
  if (up) {
    // Scrolling up copies from the top row down, and scrolling down from the bottom row up, so
    // each source row is read before it is overwritten.
    for (int row = top; row + lines <= bottom; ++row) std::memmove(cell(row), cell(row + lines), run);
  } else {
    for (int row = bottom; row - lines >= top; --row) std::memmove(cell(row), cell(row - lines), run);
  }
  // Example: scrolling rows 5-10 up by 2 moves rows 7-10 to 5-8 and blanks rows 9-10.
  const int first_blank = up ? bottom - lines + 1 : top;
  for (int row = first_blank; row < first_blank + lines; ++row) {
    std::uint8_t* p = cell(row);
    // Blank cells are spaces in the given attribute.
    for (std::size_t i = 0; i < run; i += 2) {
      p[i] = ' ';
      p[i + 1] = attr;
    }
  }
}

}  // namespace tambrix
