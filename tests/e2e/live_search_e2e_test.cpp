// F2's search as the phrase is typed, through the built tambrix in a real PTY.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

TEST(LiveSearchEndToEnd, TheEditorFollowsThePhraseAndEscPutsItBack) {
  World world;
  std::string list;
  for (int k = 1; k <= 40; ++k) list += "entry " + std::to_string(k) + "\n";
  list += "deploy to staging\n";
  WriteBytes(world.drive_c() / "tambrix.dat", list);
  auto driver = StartSession(world);
  OpenEditor(*driver);
  // The editor's top row shows `text` first.
  const auto top_shows = [&](std::string_view text) {
    return driver->WaitFor([&] { return driver->Row(3).starts_with("\xE2\x94\x82" + std::string(text)); });
  };
  driver->Send("\x1bOQ");  // F2
  ASSERT_TRUE(driver->WaitForText("Search Phrase")) << driver->ScreenText();
  driver->Send("stag");
  EXPECT_TRUE(top_shows("deploy to staging")) << driver->ScreenText();
  EXPECT_TRUE(driver->WaitForText("Line: 0041")) << driver->ScreenText();
  driver->Send("x");
  EXPECT_TRUE(driver->WaitForText("Nothing Found")) << driver->ScreenText();
  EXPECT_TRUE(top_shows("entry 1 ")) << driver->ScreenText();
  driver->Send("\x7f");  // Backspace
  EXPECT_TRUE(top_shows("deploy to staging")) << driver->ScreenText();
  driver->Send(keys::kEsc);
  EXPECT_TRUE(driver->WaitForText("Line: 0001")) << driver->ScreenText();
  EXPECT_TRUE(top_shows("entry 1 ")) << driver->ScreenText();
}

}  // namespace
}  // namespace tambrix::e2e
