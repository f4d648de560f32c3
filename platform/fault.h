// A test seam: makes chosen calls of the file layer fail with a DOS code, so tests that run as
// root can still show refusals.
#pragma once

#include <cstdint>

namespace dos {

enum class FaultCall { kOpen, kCreate, kRead, kWrite, kSeek, kRename, kDelete };

// The next `times` calls of the kind fail with `code` (a write then writes nothing: a full
// disk). times < 0 means every call until cleared.
void InjectFault(FaultCall call, uint16_t code, int times = 1);
void ClearFaults();

}  // namespace dos
