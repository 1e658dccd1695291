#include "platform/trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "harness/temp_folder.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

Trace TraceTo(const fs::path& file, std::string& error) {
  return Trace::FromEnvironment(FixedEnvironment({{"TAMBRIX_TRACE", file.native()}}), error);
}

// Off, a line is never even made.
TEST(Trace, OffMakesNoLine) {
  for (const char* value : std::initializer_list<const char*>{"", nullptr}) {
    const Environment environment =
        value ? FixedEnvironment({{"TAMBRIX_TRACE", value}}) : FixedEnvironment({});
    std::string error;
    Trace trace = Trace::FromEnvironment(environment, error);
    EXPECT_FALSE(trace.on());
    int made = 0;
    trace.Note("key", [&] {
      ++made;
      return std::string("x");
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(error, "");
  }
}

// The file is made afresh and for its owner only, whatever was there; each line is its time, its
// topic and its text.
TEST(Trace, WritesOneLineForEachNoteToAFileOfTheOwnersOnly) {
  TempFolder tmp;
  const fs::path file = tmp / "trace.txt";
  WriteBytes(file, "an old trace\n");
  chmod(file.c_str(), 0644);
  std::string error;
  {
    Trace trace = TraceTo(file, error);
    ASSERT_TRUE(trace.on()) << error;
    trace.Note("wake", [] { return std::string("the hot key"); });
    trace.Note("terminal", [] { return "answer " + EscapedBytes("\x1b[?62;22c\\\x01"); });
  }
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = ReadBytes(file);
  EXPECT_EQ(text.find("an old trace"), std::string::npos);
  const std::size_t second = text.find('\n') + 1;
  EXPECT_TRUE(text.substr(0, second).ends_with(" wake: the hot key\n")) << text;
  EXPECT_TRUE(text.substr(second).ends_with(" terminal: answer \\e[?62;22c\\\\\\x01\n")) << text;
}

// Never through a symbolic link, nor into something that is not a plain file: the trace stays off
// and says why, and the link's target is untouched.
TEST(Trace, TakesNoLinkAndNoDevice) {
  TempFolder tmp;
  WriteBytes(tmp / "target", "keep me");
  fs::create_symlink(tmp / "target", tmp / "link");
  for (const fs::path& file : {tmp / "link", fs::path("/dev/null")}) {
    std::string error;
    EXPECT_FALSE(TraceTo(file, error).on()) << file;
    EXPECT_NE(error.find(file.native()), std::string::npos) << error;
  }
  EXPECT_EQ(ReadBytes(tmp / "target"), "keep me");
}

}  // namespace
}  // namespace tambrix
