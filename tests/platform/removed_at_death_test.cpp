#include "platform/removed_at_death.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "platform/test_drives.h"

namespace tambrix {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A file named for removal at the death, with the identity it has now.
RemovedAtDeath Named(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(lstat(file.c_str(), &info), 0);
  return {file, info.st_dev, info.st_ino};
}

// At the death only files still named, and still the same files, go: one that went the ordinary
// way is no longer named, and what someone else put under a name since is not ours to remove.
TEST(RemovedAtDeathTest, OnlyTheFilesStillNamedAndStillTheSameGo) {
  TempFolder tmp;
  const fs::path named = tmp / "named";
  const fs::path gone_the_ordinary_way = tmp / "ordinary";
  const fs::path replaced = tmp / "replaced";
  for (const fs::path& file : {named, gone_the_ordinary_way, replaced}) WriteBytes(file, "x");
  RemovedAtDeath keep_named = Named(named);
  std::optional<RemovedAtDeath> dropped(Named(gone_the_ordinary_way));
  dropped.reset();
  RemovedAtDeath keep_replaced = Named(replaced);
  WriteBytes(tmp / "other", "someone else's");
  fs::rename(tmp / "other", replaced);

  RemoveFilesAtDeath();
  EXPECT_FALSE(fs::exists(named));
  EXPECT_TRUE(fs::exists(gone_the_ordinary_way));
  EXPECT_TRUE(fs::exists(replaced));
}

}  // namespace
}  // namespace tambrix
