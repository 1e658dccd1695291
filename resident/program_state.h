#pragma once

#include <string>

#include "listedit/print_listing.h"
#include "platform/resident_services.h"
#include "toolkit/toolkit.h"

namespace tambrix {

class DosFiles;

// What start-up sets up and the program keeps for its whole resident life: the machine and its
// services, and the values that go into the memory image (see memory_image.h).
struct ProgramState {
  Toolkit tk;  // the display segment is fixed at start-up
  DosFiles& files;
  ResidentServices& services;
  PrinterChannel printer;
  std::string swap_name{};
  std::string data_directory{};  // ends with a backslash; the list file's name follows it
  bool utf8_locale = false;      // the user's locale speaks UTF-8: new lists may become UTF-8
  RegisterImage regs{};

  std::string ListFilePath() const { return data_directory + "tambrix.dat"; }
};

// The installed-test code (AX = DX) and a resident copy's answer.
inline constexpr std::uint16_t kInstalledTestCode = 0x00FF;
inline constexpr std::uint16_t kInstalledAnswer = 0x00FE;

}  // namespace tambrix
