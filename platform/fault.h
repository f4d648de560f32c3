// A test seam: makes chosen calls of the file layer fail with a DOS code, so tests that run as
// root can still show refusals.
#pragma once

#include <cstdint>

namespace dos {

enum class FaultCall { kOpen, kCreate, kRead, kWrite, kSeek, kRename, kDelete };

// The next `times` calls of the kind fail with `code`; a faulted write writes nothing, so a
// write fault with code 0 is a full disk. times < 0 means every call until cleared.
void InjectFault(FaultCall call, uint16_t code, int times = 1);
void ClearFaults();

// For the file layer: true, with the code, when a fault is pending for this call (and counts it).
bool TakeFault(FaultCall call, uint16_t* code);

}  // namespace dos
