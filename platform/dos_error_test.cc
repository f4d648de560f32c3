#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dos {
namespace {

TEST(ErrorFromErrno, GivesTheDosCodeAndKeepsTheErrno) {
  struct Case {
    int err;
    bool pathMissing;
    uint16_t code;
  } cases[] = {
      {0, false, kOk},
      {ENOENT, false, kFileNotFound},
      {ENOENT, true, kPathNotFound},
      {ENOTDIR, false, kPathNotFound},
      {EACCES, false, kAccessDenied},
      {EPERM, false, kAccessDenied},
      {EROFS, false, kAccessDenied},
      {EISDIR, false, kAccessDenied},
      {ENOTEMPTY, false, kAccessDenied},
      {EBUSY, false, kAccessDenied},
      {EMFILE, false, kTooManyOpenFiles},
      {ENFILE, false, kTooManyOpenFiles},
      {EBADF, false, kInvalidHandle},
      {ENOMEM, false, kNotEnoughMemory},
      {EXDEV, false, kNotSameDevice},
      {ELOOP, false, kAccessDenied},
      {EIO, false, kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorFromErrno(c.err, c.pathMissing), c.code) << c.err;
    EXPECT_EQ(LastErrno(), c.err);
  }
}

}  // namespace
}  // namespace dos
