// DOS timestamps (local time) to and from host times.
#pragma once

#include <cstdint>
#include <ctime>

namespace standins {

struct DosStamp {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

DosStamp FromDosPacked(uint16_t date, uint16_t time);
DosStamp FromUnix(time_t t);
time_t ToUnix(const DosStamp& s);
// Packed DOS date in the high 16 bits, time in the low 16 bits.
uint32_t ToDosPacked(time_t t);

}  // namespace standins
