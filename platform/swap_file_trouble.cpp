/*
 * Turns a swap file that could not be made into one line for standard error. SwapFileTrouble first
 * checks what held the name: a folder or another user's file gets a fixed cause. Otherwise Cause
 * reads the DosError, checking the critical error before the DOS error code. Where the drive's
 * mapping is at fault, it names the TAMBRIX_DRIVE_ variable for the name's drive letter. Cause
 * takes that letter from the name's first character, so the name must begin with it.
 */
#include "platform/swap_file_trouble.h"

namespace tambrix {
namespace {

// rfind gives npos when there is no backslash; npos + 1 wraps to 0, so the whole name is kept.
std::string LeafOf(std::string_view name) { return std::string(name.substr(name.rfind('\\') + 1)); }

// The host folder of the drive, in words; the drive letter alone when even that is amiss.
std::string FolderOfDrive(const DriveMap& drives, char drive) {
  // When Root throws DosError for the drive, the message falls back to naming the drive letter.
  try {
    return "the folder " + drives.Root(drive).native();
  } catch (const DosError&) {
    return std::string("drive ") + drive + ":";
  }
}

std::string Cause(const DriveMap& drives, std::string_view name, const DosError& error) {
  const char drive = name[0];
  const std::string variable = std::string("TAMBRIX_DRIVE_") + drive;
  // The critical error is checked before the DOS error code, so a folder that is missing, or is on
  // a read-only file system, is reported as such whatever dos_error holds.
  if (error.critical_error == critical_error::kNotReady) {
    return std::string("drive ") + drive + ": is mapped to a folder that is missing or is no folder (check " +
           variable + ")";
  }
  if (error.critical_error == critical_error::kWriteProtected) {
    return FolderOfDrive(drives, drive) + " is on a read-only file system (map drive " + drive +
           ": elsewhere with " + variable + ")";
  }
  switch (error.dos_error) {
    case dos_error::kInvalidDrive:
      return std::string("drive ") + drive + ": is not mapped to a folder (set " + variable + ")";
    case dos_error::kAccessDenied:
      return FolderOfDrive(drives, drive) + " is not writable, or a read-only file is in the way";
    case dos_error::kFileNotFound:
    case dos_error::kPathNotFound: return "its folder does not exist on drive " + std::string(1, drive) + ":";
    case dos_error::kDiskFull:
      return "the disk is full (free some space on " + FolderOfDrive(drives, drive) + ")";
    case dos_error::kTooManyOpenFiles: return "too many files are open (raise the limit with ulimit -n)";
    // For the name C:\TAMBRIX.SWP this reads "all 100 swap names (TAMBRIX.SWP, TAMBRIX.S01 to
    // TAMBRIX.S99)", with the two later names built by NumberedSwapName.
    case dos_error::kSharingViolation:
      return "all " + std::to_string(kSwapNames) + " swap names (" + LeafOf(name) + ", " +
             LeafOf(NumberedSwapName(name, 1)) + " to " + LeafOf(NumberedSwapName(name, kSwapNames - 1)) +
             ") are in use by other Tambrix sessions (end one of them)";
    default: return "DOS error " + std::to_string(error.dos_error);
  }
}

}  // namespace

std::string SwapFileTrouble(const DriveMap& drives, const SwapFileRefused& refused) {
  std::string cause;
  // For a folder or another user's file, the error met at the name does not explain the refusal.
  // kBySession and kNot go by the error.
  switch (refused.held) {
    case SwapNameHeld::kByFolder:
      cause = "a folder has that name (move it away), and no later swap name is free either";
      break;
    case SwapNameHeld::kByOthersFile:
      cause =
          "another user's file has that name and may not be removed (ask them to remove it), and no "
          "later swap name is free either";
      break;
    default: cause = Cause(drives, refused.name, refused.error);
  }
  return "tambrix: cannot create " + refused.name + ": " + cause;
}

std::string BadSwapNameTrouble(std::string_view name) {
  return "tambrix: the swap-file name '" + std::string(name) +
         "' is no drive letter, colon and backslash (run tambcfg to choose the drive again)";
}

}  // namespace tambrix
