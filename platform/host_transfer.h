// The host side of DOS's read and write: the loops over read(2) and write(2) that the file
// functions and the background transfers share. They give errno, never a DOS code, and touch
// no state of the layer, so a thread of the layer's own may run them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Reads up to count bytes: a regular file to the full count or to its end, a pipe or a
// terminal what it has. 0, or the errno of a failure before any byte came.
int ReadFully(int fd, char* buffer, size_t count, size_t* got);

// Writes count bytes (count > 0); *written is what reached the file. 0, or the errno of the
// call that stopped the writing. Only a pipe raises SIGPIPE: a write to one fails with EPIPE
// instead (WriteWithoutSigpipe, whose signal mask is the caller's thread's, so a thread of the
// layer's own, which writes only to regular files, says so and writes plainly).
int WriteFully(int fd, const char* buffer, size_t count, size_t* written, bool regularFile = false);

}  // namespace platform

namespace dos {

// What DOS reports for a write that stopped with err after written bytes: a full disk is a
// short write and no error; any other failure is an error only when nothing was written.
uint16_t WriteResult(int err, size_t written);

}  // namespace dos
