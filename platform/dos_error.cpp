/*
 * Translates a host errno into the DOS error a file service reports. Media and device faults get a
 * critical-error number, reported as DOS error 19 plus that number, and any unlisted errno becomes
 * general failure.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace tambrix {

DosError DosErrorFromErrno(int error, HostOperation operation) {
  using critical_error::kNotReady;
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR: return {dos_error::kAccessDenied};
    case ENOENT: return {dos_error::kFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return {dos_error::kPathNotFound};
    case EMFILE:
    case ENFILE: return {dos_error::kTooManyOpenFiles};
    case EBADF: return {dos_error::kInvalidHandle};
    case ENOMEM: return {dos_error::kNotEnoughMemory};
    case EEXIST: return {dos_error::kFileExists};
    case EBUSY:
    case ETXTBSY: return {dos_error::kSharingViolation};
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return {dos_error::kDiskFull};
    // Critical(0) gives DOS error 19 with critical number 0.
    case EROFS: return DosError::Critical(critical_error::kWriteProtected);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT: return DosError::Critical(kNotReady);
    case EMEDIUMTYPE: return DosError::Critical(critical_error::kUnknownMedia);
    case EBADMSG:
    case EUCLEAN: return DosError::Critical(critical_error::kDataError);
    case EIO:
      // Only EIO depends on the operation: it becomes a read fault, a write fault, or general
      // failure for open and other.
      switch (operation) {
        case HostOperation::kRead: return DosError::Critical(critical_error::kReadFault);
        case HostOperation::kWrite: return DosError::Critical(critical_error::kWriteFault);
        default: return DosError::Critical(critical_error::kGeneralFailure);
      }
    default: return {dos_error::kGeneralFailure};
  }
}

// Matches exactly the three errno values that DosErrorFromErrno maps to kDiskFull.
bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace tambrix
