// A large file read from its start to its end, or written from its start to its end, with the
// host's copying done on a thread of the layer's own: the program works on one piece while the
// host copies the next. Only regular files get a thread; anything else is read or written in
// the caller's thread with the same results. The fault seam counts and takes these calls in
// the caller's thread, in the order of the calls, as it does Read and Write. Close ends a
// handle's thread.
#pragma once

#include <cstdint>

#include "platform/dos_file.h"

namespace dos {

// Reading ahead: from the handle's position on, its data comes as pieces of pieceSize bytes,
// read into area (areaSize / pieceSize pieces, at least two) ahead of the caller. False, with
// nothing started, for anything but a regular file larger than the area (Read serves those as
// well) or when no thread can be started.
bool StartReadAhead(Handle handle, char* area, uint32_t areaSize, uint16_t pieceSize);
// The next piece, as Read of pieceSize bytes would have given it: *data points into the area,
// where the bytes stay until the next call. A read of the fault seam; a faulted call takes no
// piece.
uint16_t ReadAhead(Handle handle, char** data, uint16_t* got);

// Writing behind: starts the write of count bytes (count > 0) and returns; the bytes stay as
// they are until WaitWrite. A handle has one write at a time: StartWrite waits for the one
// before. A write of the fault seam; a faulted call starts nothing, its result is WaitWrite's.
void StartWrite(Handle handle, const void* bytes, uint32_t count);
// Waits for the handle's last write and gives its result as WriteLong would have, with the
// count it was asked to write (0 and 0 when there was none).
uint16_t WaitWrite(Handle handle, uint32_t* written, uint32_t* asked);

// Ends the handle's threads; what a write still carries out reaches the file first.
void EndBackgroundIo(Handle handle);

}  // namespace dos
