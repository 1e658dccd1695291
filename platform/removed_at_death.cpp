#include "platform/removed_at_death.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace tambrix {
namespace {

struct Named {
  std::atomic<bool> used{false};  // set last and cleared first, so a handler never sees half a name
  std::array<char, PATH_MAX> path{};
  dev_t device = 0;
  ino_t inode = 0;
};

// A session names two files (its swap file and its socket); the rest is room to spare.
std::array<Named, 8> g_named;

}  // namespace

RemovedAtDeath::RemovedAtDeath(const std::filesystem::path& path, dev_t device, ino_t inode) noexcept {
  if (path.native().size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < g_named.size(); ++i) {
    Named& named = g_named[i];
    if (named.used.load()) continue;
    std::memcpy(named.path.data(), path.c_str(), path.native().size() + 1);
    named.device = device;
    named.inode = inode;
    named.used.store(true);
    slot_ = static_cast<int>(i);
    return;
  }
}

RemovedAtDeath::~RemovedAtDeath() {
  if (slot_ >= 0) g_named[static_cast<std::size_t>(slot_)].used.store(false);
}

RemovedAtDeath::RemovedAtDeath(RemovedAtDeath&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

void RemoveFilesAtDeath() noexcept {
  for (Named& named : g_named) {
    if (!named.used.load()) continue;
    struct stat info {};
    if (lstat(named.path.data(), &info) == 0 && info.st_dev == named.device && info.st_ino == named.inode) {
      unlink(named.path.data());
    }
  }
}

}  // namespace tambrix
