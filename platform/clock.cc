#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

#include <cerrno>

namespace dos {
namespace {

struct LocalNow {
  struct tm tm;
  long microseconds;
};

LocalNow ReadClock() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  LocalNow now;
  time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &now.tm);
  now.microseconds = tv.tv_usec;
  return now;
}

uint64_t MicrosecondsSinceMidnight(const LocalNow& now) {
  return (uint64_t(now.tm.tm_hour) * 3600 + now.tm.tm_min * 60 + now.tm.tm_sec) * 1000000ull +
         uint64_t(now.microseconds);
}

}  // namespace

Date Today() {
  LocalNow now = ReadClock();
  return Date{uint16_t(now.tm.tm_year + 1900), uint8_t(now.tm.tm_mon + 1), uint8_t(now.tm.tm_mday),
              uint8_t(now.tm.tm_wday)};
}

Time Now() {
  LocalNow now = ReadClock();
  return Time{uint8_t(now.tm.tm_hour), uint8_t(now.tm.tm_min),
              uint8_t(now.tm.tm_sec > 59 ? 59 : now.tm.tm_sec), uint8_t(now.microseconds / 10000)};
}

uint32_t Ticks() {
  // The PC timer runs at 1193180 Hz and ticks every 65536 counts.
  uint64_t us = MicrosecondsSinceMidnight(ReadClock());
  return uint32_t(us * 1193180ull / 65536ull / 1000000ull);
}

void Pause(uint32_t ms) {
  uint64_t left = uint64_t(ms) * 1000;
  uint64_t untilMidnight = 86400ull * 1000000ull - MicrosecondsSinceMidnight(ReadClock());
  if (left > untilMidnight) left = untilMidnight;
  struct timespec ts;
  ts.tv_sec = time_t(left / 1000000);
  ts.tv_nsec = long(left % 1000000) * 1000;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace dos
