// Prints the swap-file name this program file carries. With --wait it then stays running until
// it is ended, so a test can patch its program file while it is busy.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "resident/carried_swap_name.h"

int main(int argc, char** argv) {
  std::printf("%s\n", tambrix::SwapFileName().c_str());
  std::fflush(stdout);
  if (argc > 1 && std::strcmp(argv[1], "--wait") == 0) pause();
  return 0;
}
