#include "platform/dos_error.h"

#include <cerrno>

namespace dos {
namespace {

int lastErrno = 0;

}  // namespace

uint16_t ErrorFromErrno(int err, bool pathMissing) {
  lastErrno = err;
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return pathMissing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EXDEV:
      return kNotSameDevice;
    default:
      // DOS has no finer word for the rest; the errno stays available for messages.
      return kAccessDenied;
  }
}

int LastErrno() {
  return lastErrno;
}

}  // namespace dos
