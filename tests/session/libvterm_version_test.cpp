// The libvterm linked in is the one the shell screen's guard follows: 0.1.4, whose parser differs
// from later versions'.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>

namespace tambrix {
namespace {

static_assert(VTERM_VERSION_MAJOR == 0 && VTERM_VERSION_MINOR == 1, "the guard follows libvterm 0.1.4");

struct VTermDeleter {
  void operator()(VTerm* vt) const { vterm_free(vt); }
};

// 0.1.4 hands a DCS string to its callback whole, from one buffer, and does not carry a string's
// start over from one write to the next: only the part in the write that ends it arrives. Later
// versions hand every part on as a fragment (and their callback has another signature).
TEST(Libvterm, IsTheVersionTheGuardFollows) {
  vterm_check_version(0, 1);  // aborts on a library of another major or an older minor version
  std::unique_ptr<VTerm, VTermDeleter> vt(vterm_new(25, 80));
  vterm_set_utf8(vt.get(), 1);
  std::string received;
  VTermParserCallbacks callbacks{};
  callbacks.dcs = [](const char* command, std::size_t length, void* user) {
    static_cast<std::string*>(user)->append(command, length);
    return 1;
  };
  vterm_parser_set_callbacks(vt.get(), &callbacks, &received);

  const std::string whole = "\x1bP$q m\x1b\\";
  vterm_input_write(vt.get(), whole.data(), whole.size());
  EXPECT_EQ(received, "$q m");

  received.clear();
  const std::string start = "\x1bP$q";
  const std::string end = " m\x1b\\";
  vterm_input_write(vt.get(), start.data(), start.size());
  vterm_input_write(vt.get(), end.data(), end.size());
  EXPECT_EQ(received, " m");
}

}  // namespace
}  // namespace tambrix
