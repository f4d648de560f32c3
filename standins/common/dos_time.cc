#include "standins/common/dos_time.h"

namespace standins {

DosStamp FromDosPacked(uint16_t date, uint16_t time) {
  DosStamp s;
  s.year = 1980 + (date >> 9);
  s.month = (date >> 5) & 15;
  s.day = date & 31;
  s.hour = time >> 11;
  s.minute = (time >> 5) & 63;
  s.second = (time & 31) * 2;
  return s;
}

DosStamp FromUnix(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  DosStamp s;
  s.year = tm.tm_year + 1900;
  s.month = tm.tm_mon + 1;
  s.day = tm.tm_mday;
  s.hour = tm.tm_hour;
  s.minute = tm.tm_min;
  s.second = tm.tm_sec;
  return s;
}

time_t ToUnix(const DosStamp& s) {
  struct tm tm = {};
  tm.tm_year = s.year - 1900;
  tm.tm_mon = s.month - 1;
  tm.tm_mday = s.day;
  tm.tm_hour = s.hour;
  tm.tm_min = s.minute;
  tm.tm_sec = s.second;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

uint32_t ToDosPacked(time_t t) {
  DosStamp s = FromUnix(t);
  if (s.year < 1980) s = DosStamp{};
  uint32_t date = uint32_t((s.year - 1980) << 9 | s.month << 5 | s.day);
  uint32_t time = uint32_t(s.hour << 11 | s.minute << 5 | s.second / 2);
  return date << 16 | time;
}

}  // namespace standins
