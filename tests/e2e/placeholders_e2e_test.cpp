// An entry with placeholders handed back through the built tambrix in a real PTY.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

// Ctrl+J hands the entry back; word is asked once, its window holding hi, so typing X gives hiX
// for both uses, and n gets 1|2.
TEST(PlaceholdersEndToEnd, EachNameIsAskedOnceAndTypedWhereverItStands) {
  World world;
  WriteBytes(world.drive_c() / "tambrix.dat", "echo '{{word=hi}}-{{word}} {{n}}'| // {{later}}\n");
  auto driver = StartSession(world);
  OpenEditor(*driver);
  driver->Send(keys::kCtrlJ);
  ASSERT_TRUE(driver->WaitForText(" word ")) << driver->ScreenText();
  EXPECT_TRUE(driver->WaitForText("hi ")) << "the window holds the default";
  driver->Send("X" + keys::kEnter);
  ASSERT_TRUE(driver->WaitForText(" n ")) << driver->ScreenText();
  driver->Send("1|2" + keys::kEnter);
  ASSERT_TRUE(driver->WaitForRow(5, "hiX-hiX 1|2")) << driver->ScreenText();
  // Nothing after the entry's closing | is typed, while the | inside n's value is typed as it
  // stands.
  EXPECT_EQ(driver->Row(4), "$ echo 'hiX-hiX 1|2'") << "a value's | is no Enter";
  // The values go to the shell only; the list file keeps its placeholders.
  EXPECT_EQ(ReadBytes(world.drive_c() / "tambrix.dat"), "echo '{{word=hi}}-{{word}} {{n}}'| // {{later}}\n");
}

TEST(PlaceholdersEndToEnd, EscAtAValueGoesBackToTheEditorAndTypesNothing) {
  World world;
  WriteBytes(world.drive_c() / "tambrix.dat", "echo {{word}}|\n");
  auto driver = StartSession(world);
  OpenEditor(*driver);
  driver->Send(keys::kCtrlJ);
  ASSERT_TRUE(driver->WaitForText(" word ")) << driver->ScreenText();
  // Esc at the first value abandons the whole entry.
  driver->Send(keys::kEsc);
  ASSERT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(" word ") == std::string::npos; }))
      << driver->ScreenText();
  EXPECT_TRUE(driver->WaitForText("Line: 0001")) << driver->ScreenText();
  driver->Send(keys::kAltX);
  ASSERT_TRUE(driver->WaitForRow(4, "$")) << driver->ScreenText();
  // A late, unwanted write would only show after the panes settle, so the row is checked again
  // then.
  driver->Settle();
  EXPECT_EQ(driver->Row(4), "$");
}

}  // namespace
}  // namespace tambrix::e2e
