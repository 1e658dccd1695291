#pragma once

namespace tambrix {

// DOS error numbers (the extended error of a failed DOS call) that the file services report.
namespace dos_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidDrive = 15;
// A failure met by the critical-error handler is reported as 19 + its critical-error number.
inline constexpr int kFirstCritical = 19;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
}  // namespace dos_error

// Critical-error numbers (what the critical-error handler is told).
namespace critical_error {
inline constexpr int kNone = -1;
inline constexpr int kWriteProtected = 0;
inline constexpr int kUnknownUnit = 1;
inline constexpr int kNotReady = 2;
inline constexpr int kDataError = 4;
inline constexpr int kUnknownMedia = 7;
inline constexpr int kWriteFault = 10;
inline constexpr int kReadFault = 11;
inline constexpr int kGeneralFailure = 12;
}  // namespace critical_error

// A failed DOS file service. The critical-error handler answers every critical error with
// "ignore" at once, so such a failure arrives here too, with its critical-error number set.
struct DosError {
  int dos_error;
  int critical_error = critical_error::kNone;

  static DosError Critical(int critical) { return {dos_error::kFirstCritical + critical, critical}; }
  friend bool operator==(const DosError&, const DosError&) = default;
};

// The host operation that met an errno; a few errors mean different things for each.
enum class HostOperation { kOpen, kRead, kWrite, kOther };

// The DOS error (or critical error) that stands for a host errno.
DosError DosErrorFromErrno(int error, HostOperation operation);

// Whether a host errno says the disk (or the file's allowed size) has no room left.
bool DiskFull(int error);

}  // namespace tambrix
