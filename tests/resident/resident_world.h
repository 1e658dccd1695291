#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/display/cp437.h"
#include "platform/dos_files.h"
#include "platform/drives.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_resident_host.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "platform/resident_services.h"
#include "platform/scan_codes.h"
#include "platform/utf8.h"
#include "support/faulty_disk.h"

namespace tambrix::testing_support {

// A PC whose drive C is a fresh folder, with the headless host on both sides: scripted keys while
// the program is awake, and scripted world events while it sleeps.
struct ResidentWorld {
  // The host's current directory is a folder of that name in drive C (made here), or its root.
  explicit ResidentWorld(const std::string& current_folder = "")
      : drives(FixedEnvironment({{"TAMBRIX_DRIVE_C", folder.path.native()}, {"HOME", home.path.native()}}),
               MakeFolder(current_folder)) {}

  std::filesystem::path Drive(const std::string& name) const { return folder / name; }
  std::filesystem::path SwapPath() const { return Drive("TAMBRIX.SWP"); }

  std::filesystem::path MakeFolder(const std::string& name) {
    std::filesystem::create_directories(folder / name);
    return folder / name;
  }

  TempFolder folder;
  TempFolder home{"tambrix-home"};  // holds the state folder
  DriveMap drives;
  FaultyDisk disk{drives};
  DosFiles files{drives, disk};
  HeadlessHost host;
  Pc pc{host};
  HeadlessResidentHost world{host, pc};
  Trace trace;  // off
  ResidentServices services{pc, files, world, trace};
};

// The hot key: Ctrl and Alt pressed, and let go once the program is up.
inline HeadlessHost& HotKey(HeadlessHost& host) { return host.Shift(shift::kCtrl | shift::kAlt).Shift(0); }

// The keyboard buffer as the interrupted program reads it, in the keystroke queue's byte form.
inline std::string DrainKeys(Pc& pc) {
  std::string bytes;
  while (auto key = pc.PopKey()) {
    if (key->scan == 0 && key->ch != 0) {
      bytes += static_cast<char>(key->ch);
    } else {
      bytes += {'\0', static_cast<char>(key->ch), static_cast<char>(key->scan)};
    }
  }
  return bytes;
}

// What the shell receives for typed keystrokes after Home: each one's own character, or its
// code's glyph; the Enter key as CR.
inline std::string ShellText(const std::vector<Keystroke>& keys) {
  std::string text;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Keystroke& key = keys[i];
    AppendUtf8(text, key.scan == scan::kEnter ? U'\r' : key.text != 0 ? key.text : Cp437ToUnicode(key.ch));
  }
  return text;
}

}  // namespace tambrix::testing_support
