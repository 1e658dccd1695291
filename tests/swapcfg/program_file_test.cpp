/*
 * Tests that the swap-drive letter is found and patched in a real built program (a copy of the
 * helper that prints its carried name) and that every other case leaves the file untouched. Each
 * fixture copies that program into a fresh temporary folder, keeps its original bytes and locates
 * the drive-letter offset once, so each test can compare the file after a patch with the original
 * byte for byte. FileSizeLimit makes the write itself fail, and FindProgramFile is checked on its
 * own, without the fixture.
 */
#include "swapcfg/program_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/swapcfg/program_copy.h"

namespace tambrix {
namespace {

using namespace tambrix::testing;

// Fifteen bytes, because the length keeps the terminating NUL after the fourteen visible
// characters, so a match also requires that the name ends there.
const std::string kCarried("C:\\TAMBRIX.SWP\0", 15);
const std::string kNotCarried = "TAMBRIX.EXE does not carry the swap-file name. File not changed.";

struct ProgramFileTest : ::testing::Test {
  TempFolder dir{"tambcfg"};
  fs::path program = CopyOfSwapNameProgram(dir.path / "TAMBRIX.EXE");
  std::string original = ReadBytes(program);
  // Zero stands for "not found"; the first test asserts it is non-zero before any test can rely on
  // it.
  std::uint64_t offset = FindSwapDriveOffset(BytesReader(original)).value_or(0);
};

TEST_F(ProgramFileTest, TheNameIsFoundInABuiltProgramAndAPatchedCopyStartsWithIt) {
  ASSERT_NE(offset, 0u);
  EXPECT_EQ(original.substr(offset, kCarried.size()), kCarried);
  EXPECT_EQ(FirstLineOf(program), "C:\\TAMBRIX.SWP");

  const PatchOutcome outcome = PatchSwapDrive(program, 'E');
  EXPECT_TRUE(outcome.written) << outcome.message;
  // A patch must change exactly one byte, the drive letter at the found offset, and nothing else
  // in the file.
  EXPECT_EQ(DifferingOffsets(original, ReadBytes(program)), std::vector<std::size_t>{offset});
  EXPECT_EQ(ReadBytes(program)[offset], 'E');
  EXPECT_EQ(FirstLineOf(program), "E:\\TAMBRIX.SWP");
}

// While the helper waits in pause() its program file is being executed, so opening it for writing
// fails with ETXTBSY on Linux; the patch must still succeed without the running copy ending first.
TEST_F(ProgramFileTest, ABusyProgramFileIsReplacedByAPatchedCopy) {
  // A running copy holds its program file busy for writing, as a resident tambrix does.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execl(program.c_str(), program.c_str(), "--wait", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  char first[16] = {};
  // Fourteen name characters plus the newline; a successful read proves the child is running
  // before the patch starts.
  ASSERT_EQ(::read(out[0], first, 15), 15);  // it runs: its program file is busy now
  ::close(out[0]);
  EXPECT_EQ(std::string(first, 14), "C:\\TAMBRIX.SWP");
  struct stat before {};
  ::stat(program.c_str(), &before);

  const PatchOutcome outcome = PatchSwapDrive(program, 'F');
  ::kill(running, SIGTERM);
  ::waitpid(running, nullptr, 0);

  EXPECT_TRUE(outcome.written) << outcome.message;
  EXPECT_EQ(DifferingOffsets(original, ReadBytes(program)), std::vector<std::size_t>{offset});
  EXPECT_EQ(FirstLineOf(program), "F:\\TAMBRIX.SWP");
  struct stat after {};
  ::stat(program.c_str(), &after);
  // The copy that replaced the file keeps its mode and owner, and the folder count below shows no
  // temporary file is left.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  // Nothing is left behind beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST_F(ProgramFileTest, AFileThatDoesNotCarryTheNameIsNeitherFoundNorWritten) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A copy of the original with one byte replaced, used to break one thing at a time.
  auto with = [&](std::size_t at, char byte) {
    std::string bytes = original;
    bytes[at] = byte;
    return bytes;
  };
  std::string renamed = original;
  // Changing the letter after the dot makes every occurrence of the section name differ, so no
  // section of that name is left.
  for (auto at = renamed.find(".tambrix_swap"); at != std::string::npos;
       at = renamed.find(".tambrix_swap", at)) {
    renamed[at + 1] = 'T';
  }
  // Byte 4 and byte 5 are the ELF class and data-order bytes; offset + 3 is the first letter of
  // the file name and offset + 14 is its terminating NUL, so overwriting it makes the name run on.
  const Case cases[] = {
      {"a text file", "C:\\TAMBRIX.SWP\n"},
      {"an empty file", ""},
      {"the section headers cut off", original.substr(0, original.size() / 2)},
      {"a 32-bit class", with(4, 1)},
      {"a big-endian file", with(5, 2)},
      {"no section of that name", renamed},
      {"a digit for the letter", with(offset, '1')},
      {"another name", with(offset + 3, 'X')},
      {"a longer name", with(offset + 14, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(FindSwapDriveOffset(BytesReader(c.bytes)));
    WriteBytes(program, c.bytes);
    const PatchOutcome outcome = PatchSwapDrive(program, 'E');
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, kNotCarried);
    // The bytes just written for the case must be left exactly as they are, so a refused patch
    // writes nothing.
    EXPECT_EQ(ReadBytes(program), c.bytes);
  }
  // A letter in lower case is still a letter.
  EXPECT_EQ(FindSwapDriveOffset(BytesReader(with(offset, 'd'))), offset);
}

TEST_F(ProgramFileTest, AMissingFileIsNotCreated) {
  const fs::path missing = dir.path / "TAMBRIX.EXE";
  fs::remove(missing);
  const PatchOutcome outcome = PatchSwapDrive(missing, 'E');
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.message, "Cannot find TAMBRIX.EXE. No file was created.");
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ProgramFileTest, AReadOnlyFileIsLeftAsItIs) {
  // Read-only for everyone, whoever runs the test, root included.
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read);
  const PatchOutcome outcome = PatchSwapDrive(program, 'E');
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.message, "TAMBRIX.EXE is read-only. File not changed.");
  EXPECT_EQ(ReadBytes(program), original);
}

// Lowers the file size limit below the patch offset for the life of the object, so the write
// itself fails with EFBIG as on a device that refuses it.
struct FileSizeLimit {
  rlimit saved{};
  void (*saved_handler)(int);
  // SIGXFSZ is ignored so that going over the limit makes write return EFBIG instead of ending the
  // test process; both the limit and the handler are put back by the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    saved_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, saved_handler);
  }
};

TEST_F(ProgramFileTest, AFailedWriteIsReportedAndNeverCountsAsWritten) {
  PatchOutcome outcome;
  {
    // Half the offset keeps the limit below the patch byte, so the one-byte write at the offset
    // fails; the inner block ends the limit before the checks run.
    FileSizeLimit limit(offset / 2);
    outcome = PatchSwapDrive(program, 'E');
  }
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.message, "Cannot write TAMBRIX.EXE: File too large.");
  EXPECT_EQ(ReadBytes(program), original);
}

TEST(FindProgramFile, PrefersTambrixExeInAnyCaseThenTheBuiltName) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string found;
  };
  // Names compare case-insensitively and folders never count; the second case needs a
  // case-sensitive file system. With no match the fourth case still gets the built name, as a path
  // that does not exist.
  const Case cases[] = {
      {{"tambrix", "TamBrix.Exe"}, {}, "TamBrix.Exe"},
      {{"tambrix.exe", "TAMBRIX.EXE"}, {}, "TAMBRIX.EXE"},
      {{"tambrix", "tambrix.dat"}, {"TAMBRIX.EXE"}, "tambrix"},
      {{"tambrix.dat"}, {"tambrix"}, "TAMBRIX.EXE"},
  };
  for (const Case& c : cases) {
    TempFolder dir{"tambcfg"};
    for (const auto& name : c.files) WriteBytes(dir.path / name, "x");
    for (const auto& name : c.folders) fs::create_directory(dir.path / name);
    EXPECT_EQ(FindProgramFile(dir.path), dir.path / c.found);
  }
}

}  // namespace
}  // namespace tambrix
