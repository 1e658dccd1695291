// List files in UTF-8 and in code page 437 through the built tambrix in a real PTY.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

const std::pair<std::string, std::string> kUtf8Locale{"LANG", "C.UTF-8"};

// echo łódź € 日本 café: characters with a code page 437 form and without one.
const std::string kUnicodeText =
    "\xC5\x82\xC3\xB3"
    "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9";

TEST(ListTextEndToEnd, AUtf8EntryIsTypedBackAsWrittenAndTheListKeptByteForByte) {
  World world;
  const std::string list = "echo " + kUnicodeText + " > out.txt|\n";
  WriteBytes(world.drive_c() / "tambrix.dat", list);
  auto driver = StartSession(world, {kUtf8Locale});
  OpenEditor(*driver);
  // The row shows each character's code page 437 form; the square stands for those without one.
  ASSERT_TRUE(
      driver->WaitForText("echo \xE2\x96\xA0\xC3\xB3"
                          "d\xE2\x96\xA0 \xE2\x96\xA0"))
      << driver->ScreenText();
  driver->Send(keys::kCtrlJ);
  const fs::path out = world / "work" / "out.txt";
  ASSERT_TRUE(driver->WaitFor([&] { return fs::exists(out) && !ReadBytes(out).empty(); }))
      << driver->ScreenText();
  EXPECT_EQ(ReadBytes(out), kUnicodeText + "\n");
  EXPECT_EQ(ReadBytes(world.drive_c() / "tambrix.dat"), list);
}

// Every control character a list file can hold inside an entry (all but CR, which ends the
// line, and 1Ah, which ends the file) arrives as the glyph the editor shows: the LF does not end
// the command, Tab does not complete, Esc starts no key. Only "|" is Enter.
TEST(ListTextEndToEnd, EveryControlCharacterOfAnEntryIsTypedAsItsGlyph) {
  World world;
  std::string controls;
  for (int code = 0; code < 0x20; ++code) {
    if (code == '\r' || code == 0x1A) continue;
    controls += static_cast<char>(code);
  }
  controls += '\x7F';
  // Code page 437's pictures of them; the first, code 0, shows as a blank.
  const std::string glyphs =
      " \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266B\u263C\u25BA"
      "\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2190\u221F\u2194\u25B2\u25BC\u2302";
  WriteBytes(world.drive_c() / "tambrix.dat", "echo A" + controls + "B > out.txt|\r\n");
  auto driver = StartSession(world, {kUtf8Locale});
  OpenEditor(*driver);
  driver->Send(keys::kCtrlJ);
  const fs::path out = world / "work" / "out.txt";
  ASSERT_TRUE(driver->WaitFor([&] { return fs::exists(out) && !ReadBytes(out).empty(); }))
      << driver->ScreenText();
  EXPECT_EQ(ReadBytes(out), "A" + glyphs + "B\n");
  ASSERT_TRUE(driver->WaitForRow(5, "$"))
      << "one command ran, and the prompt is back: " << driver->ScreenText();
}

TEST(ListTextEndToEnd, ACodePage437ListStaysByteForByteInAUtf8Locale) {
  World world;
  const std::string list = "caf\x82 \xB0\xB1\xB2 // box\r\n\r\nls -l\r\n";
  WriteBytes(world.drive_c() / "tambrix.dat", list);
  auto driver = StartSession(world, {kUtf8Locale});
  OpenEditor(*driver);
  ASSERT_TRUE(driver->WaitForText("caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 // box"))
      << driver->ScreenText();
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(kLegend) == std::string::npos; }));
  EXPECT_EQ(ReadBytes(world.drive_c() / "tambrix.dat"), list);
}

// A line captured at the pop-up goes into a new list and into a UTF-8 list as UTF-8.
TEST(ListTextEndToEnd, ACapturedLineIsSavedAsUtf8) {
  const struct {
    const char* what;
    std::optional<std::string> list;
    std::string saved;
  } cases[] = {
      {"new list", std::nullopt, "echo caf\xC3\xA9\r\n"},
      {"UTF-8 list", "\xC5\x82\n", "\xC5\x82\necho caf\xC3\xA9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    if (c.list) WriteBytes(world.drive_c() / "tambrix.dat", *c.list);
    auto driver = StartSession(world, {kUtf8Locale});
    driver->Send("echo caf\xC3\xA9\x01");  // typed at the prompt, then the cursor to its start
    ASSERT_TRUE(driver->WaitForRow(4, "$ echo caf\xC3\xA9")) << driver->ScreenText();
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Cursor().col == 2; })) << "the cursor went back";
    driver->Send(keys::kHotKeyChord);
    ASSERT_TRUE(driver->WaitForText("(M)ark \"echo caf\xC3\xA9\"")) << driver->ScreenText();
    driver->Send("a");
    ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
    driver->Send(keys::kAltX);
    ASSERT_TRUE(driver->WaitFor([&] {
      const fs::path file = world.drive_c() / "tambrix.dat";
      return fs::exists(file) && ReadBytes(file) == c.saved;
    })) << ReadBytes(world.drive_c() / "tambrix.dat");
  }
}

// S at the action prompt finds the entry that holds the captured text as the shell wrote it: a
// wide character is one character in both, and characters that share the replacement glyph are
// told apart.
TEST(ListTextEndToEnd, SearchingACapturedLineFindsTheEntryWithTheSameCharacters) {
  const std::string nihon = "echo \xE6\x97\xA5\xE6\x9C\xAC";  // echo 日本: two wide characters
  const std::string euro = "echo \xE2\x82\xAC";               // echo €, whose square is also 日's
  const struct {
    std::string captured;
    std::string prompt;
    std::string found;
  } cases[] = {
      {nihon, "(M)ark \"echo \xE2\x96\xA0\xE2\x96\xA0\"", "Line: 0002"},
      {euro, "(M)ark \"echo \xE2\x96\xA0\"", "Line: 0003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.captured);
    World world;
    WriteBytes(world.drive_c() / "tambrix.dat", "ls\n" + nihon + "\n" + euro + "\n");
    auto driver = StartSession(world, {kUtf8Locale});
    driver->Send(c.captured + "\x01");  // typed at the prompt, then the cursor to its start
    ASSERT_TRUE(driver->WaitForRow(4, "$ " + c.captured)) << driver->ScreenText();
    ASSERT_TRUE(driver->WaitFor([&] { return driver->Cursor().col == 2; })) << "the cursor went back";
    driver->Send(keys::kHotKeyChord);
    ASSERT_TRUE(driver->WaitForText(c.prompt)) << driver->ScreenText();
    driver->Send("s");
    ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
    EXPECT_TRUE(driver->WaitForText(c.found)) << driver->ScreenText();
  }
}

// Characters without a code page 437 form show on the pop-up's screen as its replacement glyph,
// yet the capture keeps them as the shell wrote them.
TEST(ListTextEndToEnd, ACapturedLineKeepsCharactersOutsideCodePage437) {
  World world;
  auto driver = StartSession(world, {kUtf8Locale}, 30, 100);
  const std::string line =
      "echo \xC5\x82\xC3\xB3"
      "d\xC5\xBA \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC";
  driver->Send(line + "\x01");  // typed at the prompt, then the cursor to its start
  ASSERT_TRUE(driver->WaitForRow(4, "$ " + line)) << driver->ScreenText();
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Cursor().col == 2; })) << "the cursor went back";
  driver->Send(keys::kHotKeyChord);
  ASSERT_TRUE(driver->WaitForText(kActionPrompt)) << driver->ScreenText();
  driver->Send("a");
  ASSERT_TRUE(driver->WaitForText(kLegend)) << driver->ScreenText();
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitFor([&] {
    const fs::path file = world.drive_c() / "tambrix.dat";
    return fs::exists(file) && ReadBytes(file) == line + "\r\n";
  })) << ReadBytes(world.drive_c() / "tambrix.dat");
}

}  // namespace
}  // namespace tambrix::e2e
