// A save killed with SIGKILL part-way: the list a new session reads is the old one or the new one,
// whole, however far the save came.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/e2e_fixture.h"
#include "support/interrupted_save.h"

namespace tambrix::e2e {
namespace {

// Lines far beyond the list's capacity, so that the save carries most of the file over from the
// old one.
std::string ManyLines() {
  std::string bytes;
  for (int i = 1; i <= 1'500'000; ++i) bytes += "entry " + std::to_string(i) + "\r\n";
  return bytes;
}

// The user's state folder, where an in-place save keeps its recovery file.
fs::path StateFolder(const World& world) { return world / "home/.local/state/tambrix"; }

// What a killed save left in the folder: no recovery file, one cut short before the save wrote
// over the list (no header yet), or a whole one, written before the first byte went over the list.
enum class Left { kNothing, kRecoveryCutShort, kRecovery };

Left WhatTheSaveLeft(const fs::path& folder) {
  if (!fs::exists(folder)) return Left::kNothing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().native().starts_with(".tambrix-recovery-")) continue;
    return ReadBytes(entry.path()).starts_with("Tambrix recovery") ? Left::kRecovery
                                                                   : Left::kRecoveryCutShort;
  }
  return Left::kNothing;
}

// The list has a second name, so the save writes over it in place. One save runs to its end to
// learn the new bytes and how long a save takes; then saves are killed at points spread over that
// time, each followed by a new session that reads the list.
TEST(CrashEndToEnd, AnInPlaceSaveKilledWithSigkillLeavesTheOldListOrTheNewWhole) {
  World world;
  const fs::path list = world.drive_c() / "tambrix.dat";
  const fs::path other = world / "work" / "other.dat";
  const std::string old = ManyLines();

  auto start_over = [&] {
    fs::remove(other);
    WriteBytes(list, old);
    fs::create_hard_link(list, other);
  };
  // A session that edits entry 1 and saves; returns once Alt+X is on its way.
  auto edit_and_save = [&] {
    auto driver = StartSession(world);
    OpenEditor(*driver);
    driver->Send("Z");
    EXPECT_TRUE(driver->WaitForText("Zentry 1")) << driver->ScreenText();
    driver->Send(keys::kAltX);
    return driver;
  };

  start_over();
  auto whole = edit_and_save();
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(whole->WaitFor([&] { return whole->ScreenText().find(kLegend) == std::string::npos; }, 60'000));
  const auto took = std::chrono::steady_clock::now() - began;
  whole.reset();
  const std::string fresh = ReadBytes(list);
  ASSERT_NE(fresh, old);
  ASSERT_EQ(fresh.substr(0, 9), "Zentry 1\r");

  // Kills at twelve points over the save's time; where none of them landed while the list was
  // written over (a loaded machine stretches a save unevenly), more rounds at points between.
  constexpr int kKills = 12;
  constexpr int kMostKills = 4 * kKills;
  int while_writing_over = 0;
  int kills = 0;
  for (; kills < kKills || (while_writing_over == 0 && kills < kMostKills); ++kills) {
    SCOPED_TRACE(kills);
    start_over();
    auto session = edit_and_save();
    const int round = kills / kKills;
    std::this_thread::sleep_for(took * (kills % kKills) / kKills + took * round / (kKills * 4));
    kill(session->pid(), SIGKILL);
    ASSERT_TRUE(session->WaitExit());
    session.reset();
    const Left left = WhatTheSaveLeft(StateFolder(world));
    while_writing_over += left == Left::kRecovery ? 1 : 0;

    // A new session finishes what the killed save left, at its start, and says so where the save
    // had begun to write over the list.
    auto next = world.Start("tambrix");
    ASSERT_TRUE(next->WaitForText("$")) << next->ScreenText();
    EXPECT_EQ(next->ScreenText().find("was interrupted") != std::string::npos, left == Left::kRecovery)
        << next->ScreenText();
    const std::string read = ReadBytes(list);
    EXPECT_TRUE(read == old || read == fresh) << "a torn list of " << read.size() << " bytes";
    EXPECT_EQ(ReadBytes(other), read);
    EXPECT_EQ(WhatTheSaveLeft(StateFolder(world)), Left::kNothing);
  }
  RecordProperty("kills", kills);
  RecordProperty("while_writing_over", while_writing_over);
  std::cout << "[ kills ] " << kills << " kills, " << while_writing_over
            << " while the list was written over\n";
  EXPECT_GT(while_writing_over, 0)
      << "no kill landed while the list was written over: the test proves nothing";
}

// The list has a name in the folders of two drives C: (hard links), one for each session. A save
// through the first name dies while it writes over the list; the session on the second name
// finishes it before it reads, and its own save then stands when a session on the first name
// starts again.
TEST(CrashEndToEnd, AnInterruptedSaveIsFinishedBySessionsOnAnyNameOfTheList) {
  World world;
  const fs::path list = world.drive_c() / "tambrix.dat";
  const fs::path other_c = world / "other_c";
  fs::create_directory(other_c);
  WriteBytes(list, "old one\r\nold two\r\n");
  fs::create_hard_link(list, other_c / "tambrix.dat");
  ASSERT_TRUE(testing_support::DieWhileSaving(list, "torn", StateFolder(world)));

  auto second = world.Start("tambrix", {{"TAMBRIX_DRIVE_C", other_c.native()}});
  ASSERT_TRUE(second->WaitForText("$")) << second->ScreenText();
  EXPECT_NE(second->ScreenText().find("was interrupted"), std::string::npos) << second->ScreenText();
  second->Send(keys::kHotKeyChord);
  ASSERT_TRUE(second->WaitForText(kActionPrompt)) << second->ScreenText();
  second->Send(keys::kEsc);
  ASSERT_TRUE(second->WaitForText("old one")) << second->ScreenText();
  second->Send("Z");
  ASSERT_TRUE(second->WaitForText("Zold one")) << second->ScreenText();
  second->Send(keys::kAltX);
  ASSERT_TRUE(second->WaitFor([&] { return ReadBytes(list) == "Zold one\r\nold two\r\n"; }))
      << ReadBytes(list);

  auto first = world.Start("tambrix");
  ASSERT_TRUE(first->WaitForText("$")) << first->ScreenText();
  EXPECT_EQ(first->ScreenText().find("was interrupted"), std::string::npos) << first->ScreenText();
  EXPECT_EQ(ReadBytes(list), "Zold one\r\nold two\r\n");
}

// The swap file removed, then cut short, under a sleeping session: each next hot key pops up as
// ever, over a swap file made anew.
TEST(CrashEndToEnd, ASwapFileRemovedOrCutShortUnderASleepingSessionIsMadeAnewAtTheHotKey) {
  World world;
  auto driver = StartSession(world);
  const fs::path swap = world.drive_c() / "TAMBRIX.SWP";
  ASSERT_TRUE(fs::exists(swap));
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "cut short");
    if (remove) {
      fs::remove(swap);
    } else {
      fs::resize_file(swap, 10);
    }
    OpenEditor(*driver);
    driver->Send(keys::kAltX);
    ASSERT_TRUE(driver->WaitFor([&] { return driver->ScreenText().find(kLegend) == std::string::npos; }))
        << driver->ScreenText();
    EXPECT_EQ(driver->ScreenText().find("HALT"), std::string::npos) << driver->ScreenText();
    EXPECT_GT(fs::file_size(swap), 10U);
  }
}

}  // namespace
}  // namespace tambrix::e2e
