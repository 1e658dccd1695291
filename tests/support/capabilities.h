#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace tambrix::testing_support {

// Takes capabilities away from root's thread for as long as it lives, so that a test running as
// root meets the refusals an ordinary user meets (a folder that takes no new files, a file it may
// not give away). Nothing changes for other users, who hold none of them anyway.
class WithoutCapabilities {
 public:
  explicit WithoutCapabilities(std::initializer_list<int> capabilities) {
    if (geteuid() != 0 || syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int capability : capabilities) reduced[capability / 32].effective &= ~(1u << (capability % 32));
    active_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutCapabilities() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  WithoutCapabilities(const WithoutCapabilities&) = delete;
  WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

// Root's rights to read and write any file and search any folder.
inline constexpr std::initializer_list<int> kFileAccessOverride = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

}  // namespace tambrix::testing_support
