#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

#include "e2e/e2e_fixture.h"

namespace tambrix::e2e {
namespace {

constexpr char kQuestion[] = "Enter the Drive for Swap File [C-Z] (No Network Drive):[";
constexpr char kConfirm[] = "Do you want to use this Drive? (Y/N or <ESC>):";
constexpr char kEnd[] = "Press Any key to End";

class TambcfgEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kBuildDir / "tambrix", program_);
    original_ = ReadBytes(program_);
  }

  // The byte positions where the program file now differs from the build (compared in blocks:
  // the file is megabytes long).
  std::vector<std::size_t> ChangedBytes() const {
    const std::string now = ReadBytes(program_);
    if (now.size() != original_.size()) return {std::string::npos};
    constexpr std::size_t kBlock = 4096;
    std::vector<std::size_t> changed;
    for (std::size_t at = 0; at < now.size(); at += kBlock) {
      const std::size_t size = std::min(kBlock, now.size() - at);
      if (std::memcmp(now.data() + at, original_.data() + at, size) == 0) continue;
      for (std::size_t i = at; i < at + size; ++i) {
        if (now[i] != original_[i]) changed.push_back(i);
      }
    }
    return changed;
  }

  // Ends tambcfg from its closing line; gives its exit status.
  int End(TerminalDriver& driver) {
    EXPECT_TRUE(driver.WaitForRow(25, std::string(29, ' ') + kEnd)) << driver.ScreenText();
    driver.Send(" ");
    const std::optional<int> status = driver.WaitExit();
    EXPECT_TRUE(status && WIFEXITED(*status));
    return status ? WEXITSTATUS(*status) : -1;
  }

  World world_;
  fs::path program_ = world_ / "work" / "tambrix";
  std::string original_;
};

TEST_F(TambcfgEndToEnd, TheChosenDriveIsPatchedAndTheCopyThenUsesIt) {
  auto cfg = world_.Start("tambcfg");
  ASSERT_TRUE(cfg->WaitForText(kQuestion)) << cfg->ScreenText();
  cfg->Send("ab1" + keys::kEsc);  // none of these is a drive
  cfg->Settle();                  // Esc alone, not Alt with the next key
  cfg->Send("d");
  ASSERT_TRUE(cfg->WaitForRow(14, "The Drive for the Swap File = D:\\")) << cfg->ScreenText();
  EXPECT_EQ(cfg->Row(13), std::string(kQuestion) + "D]");
  EXPECT_EQ(cfg->Row(15), kConfirm);

  cfg->Send("n");  // asks again, on cleared rows
  ASSERT_TRUE(cfg->WaitForRow(14, "")) << cfg->ScreenText();
  EXPECT_EQ(cfg->Row(13), std::string(kQuestion) + "_]");
  cfg->Send("e");
  ASSERT_TRUE(cfg->WaitForText(kConfirm));
  cfg->Send("y");
  ASSERT_TRUE(cfg->WaitForText("Modifying file to use E:\\ as location for swap file.")) << cfg->ScreenText();
  EXPECT_EQ(End(*cfg), 0);

  // The screen ends cleared in the colours its top-left cell had: light grey on black.
  const std::vector<ScreenCell>& last = cfg->alternate_screen_at_leave();
  ASSERT_EQ(last.size(), 25u * 80u);
  for (const ScreenCell& cell : last) {
    ASSERT_EQ(cell.ch, U' ');
    ASSERT_EQ(cell.foreground, 7);
    ASSERT_EQ(cell.background, 0);
  }
  const std::vector<std::size_t> changed = ChangedBytes();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(ReadBytes(program_)[changed[0]], 'E');
  EXPECT_EQ(original_.substr(changed[0], 15), std::string("C:\\TAMBRIX.SWP\0", 15));

  // The patched copy keeps its swap file and its list on drive E:.
  const fs::path drive_e = world_ / "e";
  fs::create_directory(drive_e);
  auto tambrix = world_.Start("./tambrix", {{"TAMBRIX_DRIVE_E", drive_e.native()}});
  ASSERT_TRUE(tambrix->WaitForRow(4, "$")) << tambrix->ScreenText();
  EXPECT_TRUE(fs::exists(drive_e / "TAMBRIX.SWP"));
  EXPECT_FALSE(fs::exists(world_.drive_c() / "TAMBRIX.SWP"));
  tambrix->Send(keys::kHotKeyChord);
  ASSERT_TRUE(tambrix->WaitForText("(A)dd/(S)earch/(M)ark")) << tambrix->ScreenText();
  tambrix->Send(keys::kEsc);
  ASSERT_TRUE(tambrix->WaitForText("F1=Help"));
  tambrix->Send("on drive e" + keys::kAltX);
  ASSERT_TRUE(tambrix->WaitFor([&] { return fs::exists(drive_e / "tambrix.dat"); }));
  EXPECT_NE(ReadBytes(drive_e / "tambrix.dat").find("on drive e"), std::string::npos);
}

// Pasted text is typed: what is no drive is refused, the drive letter is taken.
TEST_F(TambcfgEndToEnd, APasteIntoTheDriveQuestionArrivesAsKeys) {
  auto cfg = world_.Start("tambcfg");
  ASSERT_TRUE(cfg->WaitForText(kQuestion)) << cfg->ScreenText();
  cfg->Send("\x1b[200~ab1d\x1b[201~");
  ASSERT_TRUE(cfg->WaitForRow(14, "The Drive for the Swap File = D:\\")) << cfg->ScreenText();
  cfg->Send(keys::kEsc);
  ASSERT_TRUE(cfg->WaitForRow(23, "User Abort! File not changed.")) << cfg->ScreenText();
  EXPECT_EQ(End(*cfg), 0);
}

TEST_F(TambcfgEndToEnd, EscAtTheConfirmationLeavesTheFileAsItWas) {
  auto cfg = world_.Start("tambcfg");
  ASSERT_TRUE(cfg->WaitForText(kQuestion)) << cfg->ScreenText();
  cfg->Send("c");
  ASSERT_TRUE(cfg->WaitForText(kConfirm));
  cfg->Send(keys::kEsc);
  ASSERT_TRUE(cfg->WaitForRow(23, "User Abort! File not changed.")) << cfg->ScreenText();
  EXPECT_EQ(End(*cfg), 0);
  EXPECT_TRUE(ChangedBytes().empty());
}

TEST_F(TambcfgEndToEnd, AFileWithoutTheSwapNameIsRefusedAndSaysWhyOnStandardError) {
  WriteBytes(program_, "not a program");
  auto cfg = world_.Start("tambcfg 2>../err.txt");
  ASSERT_TRUE(cfg->WaitForText(kQuestion)) << cfg->ScreenText();
  cfg->Send("dy");
  // It ends at once, without the closing wait: the reason is on standard error.
  const std::optional<int> status = cfg->WaitExit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(cfg->output().find(kEnd), std::string::npos);
  EXPECT_EQ(ReadBytes(program_), "not a program");
  EXPECT_NE(ReadBytes(world_ / "err.txt").find("tambcfg: "), std::string::npos);
}

}  // namespace
}  // namespace tambrix::e2e
