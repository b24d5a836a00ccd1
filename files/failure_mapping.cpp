// The errno values a channel can meet, each mapped onto the failure that the
// program reports for it.
#include "files/failure_mapping.h"

#include <cerrno>

#include "console/ending.h"
#include "posix/pending_signal.h"

namespace lbcv {

void EndIfInterrupted(int error) {
  if (error == EINTR && PendingSignal() != 0) throw SignalEnding{NoticeEndingSignal()};
}

FailureCode FailureFor(int error, FileOperation operation) {
  switch (error) {
    case ENOENT:
      // For input a missing directory was told apart before; with O_CREAT only
      // a missing directory (or a link into one) gives ENOENT.
      if (operation == FileOperation::OpenInput) return FailureCode::FileNotFound;
      if (operation == FileOperation::OpenOutput) return FailureCode::PathNotFound;
      return FailureCode::PathFileAccessError;
    case ENOTDIR:
    case ELOOP:
      return FailureCode::PathNotFound;
    case EROFS:  // the write-protected disk
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:  // held by another program
      return FailureCode::PermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FailureCode::PathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureCode::DiskFull;
    case EIO:
      return FailureCode::DeviceIOError;
    case ENXIO:
    case ENODEV:
      return FailureCode::DeviceUnavailable;
    case ENOMEDIUM:
      return FailureCode::DiskNotReady;
    case EMFILE:
    case ENFILE:
      return FailureCode::TooManyFiles;
    case ENAMETOOLONG:
      return FailureCode::BadFileName;
    default:
      return operation == FileOperation::OpenInput ? FailureCode::FileNotFound
                                                   : FailureCode::PathFileAccessError;
  }
}

}  // namespace lbcv
