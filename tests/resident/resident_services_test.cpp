/*
 * Tests the resident-program services against a simulated PC world. A Resident fixture sleeps on
 * the services with its own image and register image, while scripted host steps (Shift, Then,
 * HotKey) run one after another during the sleep to hold keys, drain the keyboard or damage the
 * swap file. The tests check the hot key with and without a scan code, the keystroke queue and its
 * typing on timer ticks, and the swap file's attributes, contents and recovery. They also check
 * installation failures with their codes and messages, unloading, and the multiplex installed-test
 * call. Each case builds a fresh Resident, so no state carries over between loop iterations.
 */
#include "platform/resident_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "platform/failure.h"
#include "platform/test_drives.h"
#include "resident_world.h"

namespace tambrix {
namespace {

using testing_support::DrainKeys;
using testing_support::HotKey;
using testing_support::ReadBytes;
using testing_support::ResidentWorld;

// Default swap-file name in the drive-letter, colon and backslash form. The installation cases
// below show that names without that form are refused.
constexpr char kSwapName[] = "C:\\TAMBRIX.SWP";
constexpr std::uint8_t kCtrlAlt = shift::kCtrl | shift::kAlt;
// Passed as the third SetHotKey argument by the fixture. The first test shows that, with it, Caps,
// Num and Scroll Lock, Insert and the Shift keys do not keep Ctrl+Alt from waking the sleeper.
constexpr std::uint8_t kIgnoreShiftsAndLocks = 115;

// A program on the services: sleeps with an image and a register image of its own.
struct Resident : ResidentWorld {
  // Every Resident starts with the Ctrl+Alt hot key and scan code 0, so a sleep wakes once those
  // shifts are held. The multiplex pair matches the ax/dx of 0xFF that the installed-test calls
  // below use to wake.
  Resident() {
    services.SetHotKey(kCtrlAlt, 0, kIgnoreShiftsAndLocks);
    services.SetMultiplexCode(0xFF, 0xFF);
  }
  // Returns on a wake, or with kWorldEnded once the scripted host steps have run out. regs
  // receives the caller's registers on an installed-test wake, and its values at the next sleep
  // become the answer.
  WakeReason Sleep(std::string_view name = kSwapName) { return services.SleepUntilWoken(name, image, regs); }
  // Ctrl+Alt pressed while asleep, and let go once the program is awake.
  WakeReason SleepUntilHotKey(std::string_view name = kSwapName) {
    // The shifts are held before the sleep starts, so the first check during the sleep sees the
    // hot key.
    host.Shift(kCtrlAlt);
    const WakeReason reason = Sleep(name);
    // Let go after the wake, so the next Sleep is not woken at once by keys still shown as held.
    pc.SetShiftFlags(0);
    return reason;
  }
  // Returns the Failure code thrown by the installing sleep, or 0 if the sleep returns normally.
  // The world's afterwards text is left for the caller to check.
  int FailureOfInstalling(std::string_view name = kSwapName) {
    try {
      Sleep(name);
    } catch (const Failure& failure) {
      return failure.code;
    }
    return 0;
  }

  std::string image = "the program's own state";
  RegisterImage regs;
};

int PermissionBits(const std::filesystem::path& file) {
  struct stat st;
  // Returns only the permission bits, or -1 when stat fails, so a missing file can never compare
  // equal to 0600.
  return stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(ResidentServicesTest, HotKeyIsCtrlAndAltWhateverTheShiftAndLockKeys) {
  struct Case {
    std::uint8_t flags;
    bool wakes;
  };
  const std::vector<Case> cases = {
      {kCtrlAlt, true},
      {kCtrlAlt | shift::kCapsLock, true},
      {kCtrlAlt | shift::kLeftShift, true},
      {kCtrlAlt | shift::kNumLock | shift::kScrollLock | shift::kInsert, true},
      {shift::kCtrl, false},
      {shift::kAlt | shift::kRightShift, false},
  };
  for (const Case& c : cases) {
    Resident r;
    r.host.Shift(c.flags);
    // Without both Ctrl and Alt, nothing wakes the sleep and the script runs out, giving
    // kWorldEnded.
    EXPECT_EQ(r.Sleep(), c.wakes ? WakeReason::kHotKey : WakeReason::kWorldEnded) << int{c.flags};
    // After a wake the swap file is present. When the world ends, the program ends with it and its
    // file is removed.
    EXPECT_EQ(std::filesystem::exists(r.SwapPath()), c.wakes) << "the program ends with the world";
  }
}

TEST(ResidentServicesTest, HotKeyDoesNothingWhileAwake) {
  Resident r;
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  r.pc.SetShiftFlags(kCtrlAlt);
  // Even when told of a shift change with Ctrl+Alt down, an awake program gets no pending wake.
  r.services.ShiftFlagsChanged();
  EXPECT_FALSE(r.services.WakePending());
}

TEST(ResidentServicesTest, HotKeyWithScanCodeSwallowsOnlyThatKeyWithTheShifts) {
  Resident r;
  constexpr Keystroke kAltF12{0, 0x86};
  // With a scan code, the shift keys alone no longer wake the sleeper. KeyPressed returns whether
  // it took the key, so 'a' passes through and Alt+F12 is swallowed.
  r.services.SetHotKey(shift::kAlt, kAltF12.scan);
  std::vector<bool> swallowed;
  r.host
      .Shift(shift::kAlt)  // no wake by the shift keys alone
      .Then([&](Pc&) {
        swallowed.push_back(r.services.KeyPressed({'a', 0x1E}));
      })
      .Then([&](Pc& pc) {
        pc.SetShiftFlags(shift::kAlt | shift::kScrollLock);  // the two-byte form ignores Scroll Lock
        swallowed.push_back(r.services.KeyPressed(kAltF12));
      });
  EXPECT_EQ(r.Sleep(), WakeReason::kHotKey);
  EXPECT_EQ(swallowed, (std::vector<bool>{false, true}));
}

TEST(ResidentServicesTest, QueueKeepsTheByteFormAndCarriesAWholeLongEntry) {
  Resident r;
  // The length-taking string constructor keeps the embedded zero bytes. The queue hands the bytes
  // back exactly as given.
  r.services.QueueKeystrokes(std::string("\0\0G", 3) + "ab\r");
  EXPECT_EQ(r.services.QueuedBytes(), std::string("\0\0Gab\r", 6));

  r.services.QueueKeystrokes("");
  EXPECT_EQ(r.services.QueuedBytes(), "");

  // Far more than a BIOS-sized queue: nothing is cut. A keystroke cut short at the end would type
  // something else, and is dropped.
  const std::string many = std::string(1000, 'x') + std::string("\0\0G", 3) + "y";
  // many is 1000 + 3 + 1 = 1004 bytes. The two trailing zero bytes start an entry whose last byte
  // never comes, so only the 1004 bytes remain.
  r.services.QueueKeystrokes(many + std::string("\0\0", 2));
  EXPECT_EQ(r.services.QueuedBytes(), many);

  // Keystrokes that carry their own character keep it.
  r.services.QueueKeystrokes("");
  // The third Keystroke field carries a character beyond one byte, and it is kept as given.
  r.services.QueueKeystrokes(std::vector<Keystroke>{{0xFE, 0, U'\u0142'}, {'a', 0}});
  EXPECT_EQ(r.services.QueuedKeystrokes(), (std::vector<Keystroke>{{0xFE, 0, U'\u0142'}, {'a', 0}}));
}

TEST(ResidentServicesTest, TimerTypesQueuedKeysOnlyWhileAsleepAndOnlyWhatFits) {
  Resident r;
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);

  // 3 + 19 = 22 bytes make 20 keystrokes: the three-byte entry and 19 'k's. They are queued while
  // awake, when a tick types nothing.
  r.services.QueueKeystrokes(std::string("\0\0G", 3) + std::string(19, 'k'));
  r.services.TimerTick();
  EXPECT_EQ(r.pc.KeysWaiting(), 0) << "nothing is typed while the program is awake";

  std::vector<std::string> typed;
  r.host
      .Then([&](Pc& pc) { typed.push_back(DrainKeys(pc)); })  // before the first tick
      .Then([&](Pc& pc) { typed.push_back(DrainKeys(pc)); })
      .Then([&](Pc& pc) { typed.push_back(DrainKeys(pc)); });
  EXPECT_EQ(r.Sleep(), WakeReason::kWorldEnded);
  ASSERT_EQ(typed.size(), 3u);
  // The first step runs before any tick, so nothing has been typed yet.
  EXPECT_EQ(typed[0], "");
  // The first tick types only 15 of the 20 keystrokes: the three-byte entry and 14 'k's. The other
  // 5 come at the next tick.
  EXPECT_EQ(typed[1], std::string("\0\0G", 3) + std::string(14, 'k')) << "a full buffer: 15 keystrokes";
  EXPECT_EQ(typed[2], std::string(5, 'k'));
}

TEST(ResidentServicesTest, DelaysSpaceTheKeystrokes) {
  Resident r;
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  // With these two extra arguments, the expected pattern '...k.k.k' has the first key at the
  // fourth step and the rest two steps apart.
  r.services.QueueKeystrokes("abc", 1, 2);
  std::string arrivals;
  for (int tick = 0; tick < 8; ++tick) {
    r.host.Then([&](Pc& pc) { arrivals += DrainKeys(pc).empty() ? '.' : 'k'; });
  }
  r.Sleep();
  EXPECT_EQ(arrivals, "...k.k.k");
}

TEST(ResidentServicesTest, SwapFileIsHiddenAndOwnerOnlyWhileResidentAndGoneAfterUnload) {
  Resident r;
  std::uint8_t attributes = 0;
  int permissions = 0;
  // Sampled while asleep, which is when the hidden attribute and owner-only permissions are
  // expected.
  r.host.Then([&](Pc&) {
    attributes = r.files.GetAttributes(kSwapName);
    permissions = PermissionBits(r.SwapPath());
  });
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  // The hidden attribute is only checked where the host folder can keep extended attributes.
  if (testing_support::KeepsExtendedAttributes(r.folder.path)) {
    EXPECT_TRUE(attributes & attribute::kHidden);
  }
  EXPECT_EQ(permissions, 0600);
  EXPECT_FALSE(r.files.FindFile(kSwapName)) << "a hidden file is no ordinary file";

  // Unloading makes the world left and removes the swap file.
  r.services.UnloadResident();
  EXPECT_TRUE(r.world.left);
  EXPECT_FALSE(std::filesystem::exists(r.SwapPath()));
}

TEST(ResidentServicesTest, SwapFileIsWrittenAndReadAtEveryWakeAndSleep) {
  Resident r;
  std::string asleep;
  // The asleep snapshot holds the program's image. The printed text marks the interrupted
  // program's screen that the wake saves.
  r.host.Then([&](Pc& pc) {
    asleep = ReadBytes(r.SwapPath());
    pc.console().Print("shell screen");
  });
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  const std::string awake = ReadBytes(r.SwapPath());
  EXPECT_NE(asleep.find("the program's own state"), std::string::npos);
  // The screen is stored as character and attribute pairs, so an attribute byte follows each
  // letter and the byte count is even. Wake and sleep write files of the same size.
  EXPECT_NE(awake.find("s\ah\ae\al\al"), std::string::npos) << "the interrupted program's screen";
  EXPECT_EQ(awake.size(), asleep.size());
  EXPECT_EQ(awake.size() % 2, 0u);

  // What the wake hands back is what the file holds; the program's next image goes into it.
  EXPECT_EQ(r.image, "the program's own state");
  // An image changed while awake is written at the next sleep and handed back unchanged at the
  // wake after it.
  r.image = "changed state";
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  EXPECT_EQ(r.image, "changed state");
  EXPECT_NE(ReadBytes(r.SwapPath()).find("changed state"), std::string::npos);
}

TEST(ResidentServicesTest, SleepPutsBackTheCursorShapeAndVideoModeFoundAtTheWake) {
  Resident r;
  // The cursor shape set while asleep is what the wake finds. The sleep must then undo the awake
  // program's shape, visibility and video-mode changes.
  r.host.Then([](Pc& pc) { pc.console().SetCursorShape(6, 7); });
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  r.pc.console().SetCursorShape(0, 7);
  r.pc.console().ShowCursor(false);
  r.pc.SetVideoMode(7);
  r.Sleep();
  EXPECT_EQ(r.pc.console().CursorStart(), 6);
  EXPECT_EQ(r.pc.console().CursorEnd(), 7);
  EXPECT_TRUE(r.pc.console().CursorVisible());
  EXPECT_EQ(r.pc.VideoMode(), 3);
}

// Each failure of the installation has its code for the failure box and a line for the user
// afterwards that says what to do.
TEST(ResidentServicesTest, InstallationFailures) {
  // These names have no drive letter, no backslash, a digit for the drive, or 3 + 253 = 256
  // characters. Each is refused with code 64 and the same advice.
  for (const std::string& name : std::vector<std::string>{"TAMBRIX.SWP", "C:TAMBRIX.SWP", "1:\\TAMBRIX.SWP",
                                                          "C:\\" + std::string(253, 'X')}) {
    Resident r;
    EXPECT_EQ(r.FailureOfInstalling(name), 64) << name;
    EXPECT_EQ(r.world.afterwards, "tambrix: the swap-file name '" + name +
                                      "' is no drive letter, colon and backslash (run tambcfg to choose the "
                                      "drive again)\n");
  }
  {
    Resident r;
    EXPECT_EQ(r.FailureOfInstalling("C:\\MISSING\\TAMBRIX.SWP"), 5);
    EXPECT_EQ(r.world.afterwards,
              "tambrix: cannot create C:\\MISSING\\TAMBRIX.SWP: its folder does not exist on drive C:\n");
  }
  {
    Resident r;
    EXPECT_EQ(r.FailureOfInstalling("D:\\TAMBRIX.SWP"), 5);
    EXPECT_EQ(r.world.afterwards,
              "tambrix: cannot create D:\\TAMBRIX.SWP: drive D: is not mapped to a folder (set "
              "TAMBRIX_DRIVE_D)\n");
  }
  {
    Resident r;
    // With only 100 bytes free the swap write falls short, and the partial file is removed.
    r.disk.LimitFreeSpace(100);
    EXPECT_EQ(r.FailureOfInstalling(), 5);
    EXPECT_FALSE(std::filesystem::exists(r.SwapPath())) << "a short write leaves no file";
    EXPECT_EQ(r.world.afterwards,
              "tambrix: cannot create C:\\TAMBRIX.SWP: the disk is full (free some space on "
              "the folder " +
                  r.folder.path.native() + ")\n");
  }
  {
    Resident r;
    std::vector<std::unique_ptr<SwapFile>> others;
    // Every one of the kSwapNames names is held by another session's SwapFile, so no name is left
    // for this one.
    for (int i = 0; i < kSwapNames; ++i) {
      others.push_back(std::make_unique<SwapFile>(r.files, kSwapName, "another session", 64));
    }
    EXPECT_EQ(r.FailureOfInstalling(), 5);
    EXPECT_NE(r.world.afterwards.find("are in use by other Tambrix sessions"), std::string::npos);
  }
  {
    Resident r;
    // A file still open blocks installation with its own code, before any swap file is made.
    DosFile open(r.files, "C:\\OPEN.TXT", OpenMode::kWrite);
    EXPECT_EQ(r.FailureOfInstalling(), 55);
    EXPECT_FALSE(std::filesystem::exists(r.SwapPath()));
    EXPECT_EQ(r.world.afterwards, "tambrix: cannot install while a file is still open\n");
  }
  {
    Resident r;  // a folder in the way: the next name is taken, silently
    // A directory at the first name makes the services take the next name, TAMBRIX.S01, with
    // nothing said to the user.
    std::filesystem::create_directory(r.SwapPath());
    EXPECT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
    EXPECT_TRUE(std::filesystem::is_regular_file(r.Drive("TAMBRIX.S01")));
    EXPECT_EQ(r.world.afterwards, "");
  }
  {
    Resident r;  // lower case is upper-cased, and the file created under that name
    EXPECT_EQ(r.SleepUntilHotKey("c:\\tambrix.swp"), WakeReason::kHotKey);
    EXPECT_TRUE(std::filesystem::exists(r.SwapPath()));
    EXPECT_EQ(r.world.afterwards, "");
  }
}

// However the program ends, even by an end that unwinds it while awake, its swap file goes.
TEST(ResidentServicesTest, TheSwapFileGoesWithTheServices) {
  Resident r;
  // The services are held in an optional, so reset() destroys them while the program is awake. The
  // destructor alone must then remove the swap file.
  std::optional<ResidentServices> services(std::in_place, r.pc, r.files, r.world, r.trace);
  services->SetHotKey(kCtrlAlt, 0, kIgnoreShiftsAndLocks);
  HotKey(r.host);
  ASSERT_EQ(services->SleepUntilWoken(kSwapName, r.image, r.regs), WakeReason::kHotKey);
  ASSERT_TRUE(std::filesystem::exists(r.SwapPath()));
  services.reset();
  EXPECT_FALSE(std::filesystem::exists(r.SwapPath()));
}

// A swap file that goes missing, is cut short or damaged under a sleeping session: the memory image
// lives in the process too, so the next wake makes a new swap file from it and goes on, silently.
TEST(ResidentServicesTest, ASwapFileThatFailsIsMadeAnewAtTheNextWake) {
  // The damages are: removal, truncation to 10 bytes, one flipped bit in byte 20, a symlink in its
  // place, and a directory in its place.
  const std::vector<std::function<void(const std::filesystem::path&)>> damages = {
      [](const std::filesystem::path& swap) { std::filesystem::remove(swap); },
      [](const std::filesystem::path& swap) { std::filesystem::resize_file(swap, 10); },
      [](const std::filesystem::path& swap) {
        std::string bytes = ReadBytes(swap);
        bytes[20] ^= 1;
        testing_support::WriteBytes(swap, bytes);
      },
      [](const std::filesystem::path& swap) {
        std::filesystem::remove(swap);
        std::filesystem::create_symlink("elsewhere", swap);
      },
      [](const std::filesystem::path& swap) {  // the next name is taken
        std::filesystem::remove(swap);
        std::filesystem::create_directory(swap);
      },
  };
  for (const auto& damage : damages) {
    Resident r;
    ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
    r.image = "the state the program went to sleep with";
    // The damage falls between the sleep that wrote the file and the wake that reads it.
    r.host.Then([&](Pc&) { damage(r.SwapPath()); });
    ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
    EXPECT_EQ(r.image, "the state the program went to sleep with");
    EXPECT_EQ(r.world.standard_error, "");
    EXPECT_TRUE(r.services.Armed());
    // Where a directory now holds the first name, the new file is expected under the next name.
    const std::filesystem::path made =
        std::filesystem::is_directory(r.SwapPath()) ? r.Drive("TAMBRIX.S01") : r.SwapPath();
    EXPECT_FALSE(std::filesystem::is_symlink(made)) << "made anew, never through a link";
    EXPECT_EQ(PermissionBits(made), 0600);
    // And it serves the wakes after.
    ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
    EXPECT_EQ(r.world.standard_error, "");
  }
}

// Damaged while the program is awake, the swap file fails at the sleep: the program sleeps from
// its memory image, the keystrokes it queued are typed, and the next wake makes the file anew.
TEST(ResidentServicesTest, ASwapFileThatFailsAtTheSleepIsMadeAnewAtTheNextWake) {
  Resident r;
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  // Removed while awake, so the failure is met at the sleep rather than at a wake.
  std::filesystem::remove(r.SwapPath());
  r.services.QueueKeystrokes("dir\r");
  std::string typed;
  // The second step drains what the ticks typed during the sleep.
  r.host.Then([](Pc&) {}).Then([&](Pc& pc) { typed = DrainKeys(pc); });
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  EXPECT_EQ(typed, "dir\r");
  EXPECT_EQ(r.world.standard_error, "");
  EXPECT_TRUE(std::filesystem::exists(r.SwapPath()));
}

// Where no swap file can be made (the swap drive gone, or read-only), that hot key shows the HALT
// message and wakes nothing; the copy stays armed, the next hot key tries again, and once the
// drive is back the pop-up works. The cause is told once, for when the terminal is the user's.
TEST(ResidentServicesTest, WhereNoSwapFileCanBeMadeTheHotKeyFailsUntilItCanBe) {
  Resident r;
  ASSERT_EQ(r.SleepUntilHotKey(), WakeReason::kHotKey);
  const std::filesystem::path drive = r.folder.path;
  // Renaming the mapped host folder away leaves drive C with no folder, so no swap file can be
  // made until it is renamed back.
  const std::filesystem::path away = drive.native() + ".away";
  r.host.Then([&](Pc&) { std::filesystem::rename(drive, away); });
  HotKey(r.host);
  bool answered = false;
  r.host.Then([&](Pc&) {
    // Each failed hot key writes the HALT line to standard error while the copy stays armed.
    EXPECT_EQ(r.world.standard_error, "TSR Error: HALT\n");
    EXPECT_TRUE(r.services.Armed());
    // A copy that cannot wake answers the installed test at once with ax 0, the busy answer.
    r.services.InstalledTestCall({.ax = 0xFF, .dx = 0xFF},
                                 [&](const RegisterImage& a) { answered = a.ax == 0; });
  });
  HotKey(r.host);
  r.host.Then([&](Pc&) {
    EXPECT_TRUE(answered) << "a copy that cannot wake is busy";
    std::filesystem::rename(away, drive);
  });
  r.host.Shift(kCtrlAlt);
  ASSERT_EQ(r.Sleep(), WakeReason::kHotKey);
  r.pc.SetShiftFlags(0);
  // Three lines: two hot keys and the installed test each failed before the folder came back.
  EXPECT_EQ(r.world.standard_error, "TSR Error: HALT\nTSR Error: HALT\nTSR Error: HALT\n")
      << "two hot keys and the installed test";
  // The cause is written once, to the afterwards text, however many attempts failed.
  EXPECT_EQ(r.world.afterwards,
            "tambrix: cannot create C:\\TAMBRIX.SWP: drive C: is mapped to a folder that is missing or is no "
            "folder (check TAMBRIX_DRIVE_C)\n");
  EXPECT_TRUE(std::filesystem::exists(r.SwapPath()));
}

TEST(ResidentServicesTest, UnloadLeavesOnlyWhenAllConditionsHold) {
  struct Case {
    bool by_installed_test;
    bool started_first;
    bool hooks_ours;
    bool leaves;
  };
  // The copy leaves only when woken by the hot key, started first, and with its hooks still its
  // own. Any one condition missing keeps it.
  for (const Case& c : std::vector<Case>{{false, true, true, true},
                                         {false, false, true, false},
                                         {false, true, false, false},
                                         {true, true, true, false}}) {
    Resident r;
    r.world.started_first = c.started_first;
    r.world.hooks_ours = c.hooks_ours;
    // UnloadResident returns this exit status whether or not the copy leaves.
    r.world.exit_status = 3;
    if (c.by_installed_test) {
      r.host.Then(
          [&](Pc&) { r.services.InstalledTestCall({.ax = 0xFF, .dx = 0xFF}, [](const RegisterImage&) {}); });
    } else {
      HotKey(r.host);
    }
    ASSERT_NE(r.Sleep(), WakeReason::kWorldEnded);
    // Queued while awake. The unload must drop the queue before any tick types it.
    r.services.QueueKeystrokes("exit\r");
    std::string typed;
    r.host.Then([](Pc&) {}).Then([&](Pc& pc) { typed = DrainKeys(pc); });
    HotKey(r.host);

    // The unload happens while awake. If the copy stays, it runs on through the remaining script
    // steps.
    EXPECT_EQ(r.services.UnloadResident(), 3);
    EXPECT_EQ(r.world.left, c.leaves);
    EXPECT_FALSE(std::filesystem::exists(r.SwapPath()));
    EXPECT_FALSE(r.services.Armed());
    EXPECT_EQ(r.services.QueuedBytes(), "");
    EXPECT_EQ(typed, "") << "queued keystrokes are dropped";
    EXPECT_EQ(r.host.ScriptDone(), !c.leaves) << "a copy that stays runs on, never woken, to the end";
  }
}

TEST(ResidentServicesTest, InstalledTestWakesTheSleeperAndAnswersAtItsNextSleep) {
  Resident r;
  const RegisterImage call{
      .flags = 0x202, .ax = 0xFF, .bx = 1, .cx = 2, .dx = 0xFF, .si = 3, .di = 4, .bp = 5, .ds = 6, .es = 7};
  std::vector<RegisterImage> answers;
  const auto record = [&](const RegisterImage& a) { answers.push_back(a); };
  // ax 0x1234 is not the multiplex code, so the first call is answered at once, unchanged, and
  // wakes nothing. The second call wakes the sleeper.
  r.host.Then([&](Pc&) { r.services.InstalledTestCall({.ax = 0x1234, .dx = 0xFF}, record); }).Then([&](Pc&) {
    r.services.InstalledTestCall(call, record);
  });
  ASSERT_EQ(r.Sleep(), WakeReason::kInstalledTestCall);
  EXPECT_EQ(r.regs, call);
  ASSERT_EQ(answers.size(), 1u) << "another code is passed on at once, unchanged";
  EXPECT_EQ(answers[0].ax, 0x1234);

  r.services.InstalledTestCall(call, record);  // awake: busy
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].ax, 0);
  EXPECT_EQ(answers[1].dx, 0xFF);

  // The registers given at the next sleep become the answer: the call's image with the sleeper's
  // ax and dx.
  r.regs.ax = r.regs.dx = 0xFE;
  r.Sleep();
  ASSERT_EQ(answers.size(), 3u);
  RegisterImage expected = call;
  expected.ax = expected.dx = 0xFE;
  EXPECT_EQ(answers[2], expected);
}

TEST(ResidentServicesTest, CallInterruptIssuesOnlyASetVector) {
  Resident r;
  RegisterImage regs{.ax = 0xFF, .dx = 0xFF};
  // With no world multiplex handler set, the call is not issued and regs stay unchanged.
  r.services.CallInterrupt(kMultiplexInterrupt, regs);
  EXPECT_EQ(regs.ax, 0xFF) << "no resident copy: not issued";

  int calls = 0;
  r.world.multiplex = [&](RegisterImage& call) {
    ++calls;
    call.ax = call.dx = 0xFE;
  };
  // Another interrupt number, here 0x16, reaches no handler. Only the multiplex interrupt is
  // passed to it, and its ax/dx changes come back in regs.
  r.services.CallInterrupt(0x16, regs);
  EXPECT_EQ(calls, 0);
  r.services.CallInterrupt(kMultiplexInterrupt, regs);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(regs.ax, 0xFE);
  EXPECT_EQ(regs.dx, 0xFE);
}

}  // namespace
}  // namespace tambrix
