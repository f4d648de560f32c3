// The CRC-16 of LHA archives (polynomial A001h, reflected, starting at 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace standins {

uint16_t Crc16(uint16_t crc, const void* data, size_t size);

}  // namespace standins
