// A write that a closed pipe cannot kill: the failure comes back as EPIPE, so the caller reports
// it as DOS does (a console write error ends the run as run-time error 101, not by a signal).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

// write(2) with SIGPIPE held off for the call; the signal it raised is taken away again.
ssize_t WriteWithoutSigpipe(int fd, const void* buffer, size_t count);

}  // namespace platform
