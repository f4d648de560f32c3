// Starting the command processor as a child process.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

// Starts program (a DOS path or an absolute host path) with the command tail as its one
// argument, in the current directory and environment, and waits. Returns the start error as a
// DOS code: 0 when the process ran, 2 when the file does not exist, 5 when it cannot be run
// (3 for a missing directory and 15 for an unmapped drive in a DOS path, 8 without memory).
// The child's exit status goes to *exitStatus when given. A plain DEL to NUL through our own
// command processor is carried out without a child (platform/own_delete.h).
uint16_t Exec(std::string_view program, std::string_view tail, int* exitStatus = nullptr);

// Sets the program's own signal handling aside (the child then gets the default handling of
// Ctrl-C) and brings it back. Calls pair up.
void SetSignalsAside();
void RestoreSignals();

}  // namespace dos
