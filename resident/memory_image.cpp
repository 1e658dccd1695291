/*
 * Turns the resident state into a flat byte string and reads it back in the same order. A number
 * is two bytes, low byte first; a text is that two-byte length followed by its bytes. SaveImage
 * and LoadImage must list the fields in the same order, or each later field is read from the wrong
 * bytes.
 */
#include "resident/memory_image.h"

#include <cstdint>

#include "toolkit/screen.h"

namespace tambrix {
namespace {

void PutNumber(std::string& out, unsigned value) {
  // Only the low 16 bits are kept: 0x1234 becomes the bytes 0x34, 0x12.
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, static_cast<unsigned>(text.size()));
  out += text;
}

// Reads the image front to back. The swap file hands back exactly what was written, so the image
// is whole; the reader still never reads past its end.
struct ImageReader {
  std::string_view rest;

  std::string_view Take(std::size_t count) {
    // substr clamps the count, so a short image yields shorter reads, and Number then gives 0 for
    // missing bytes.
    const std::string_view taken = rest.substr(0, count);
    rest.remove_prefix(taken.size());
    return taken;
  }
  unsigned Number() {
    const std::string_view bytes = Take(2);
    unsigned value = 0;
    // Builds the value from the last byte down: bytes 0x34, 0x12 give 0x1234.
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
  }
  std::string Text() { return std::string(Take(Number())); }
};

}  // namespace

std::string SaveImage(const ProgramState& state) {
  std::string image;
  PutText(image, state.swap_name);
  PutText(image, state.data_directory);
  PutNumber(image, state.tk.segment);
  PutNumber(image, state.tk.pc.console().Attribute());
  PutNumber(image, static_cast<unsigned>(state.printer.column));
  PutNumber(image, state.utf8_locale ? 1 : 0);
  return image;
}

void LoadImage(std::string_view image, ProgramState& state) {
  ImageReader reader{image};
  state.swap_name = reader.Text();
  state.data_directory = reader.Text();
  state.tk.segment = static_cast<std::uint16_t>(reader.Number());
  // The colour goes through SetTextAttribute, so the console uses it again.
  SetTextAttribute(state.tk, static_cast<int>(reader.Number()));
  state.printer.column = static_cast<int>(reader.Number());
  state.utf8_locale = reader.Number() != 0;
}

}  // namespace tambrix
