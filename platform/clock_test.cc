#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "tests/support/child.h"

namespace dos {
namespace {

TEST(Clock, ReadsTheLocalClock) {
  time_t t = time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  Date d = Today();
  Time n = Now();
  EXPECT_EQ(d.year, tm.tm_year + 1900);
  EXPECT_EQ(d.month, tm.tm_mon + 1);
  EXPECT_EQ(d.day, tm.tm_mday);
  EXPECT_EQ(d.weekDay, tm.tm_wday);
  EXPECT_EQ(n.hour, tm.tm_hour);
  EXPECT_LT(n.hundredths, 100);
  // 18.2 ticks a second.
  uint32_t expected = uint32_t((n.hour * 3600 + n.minute * 60 + n.second) * 18.2065);
  EXPECT_NEAR(double(Ticks()), double(expected), 40.0);
  EXPECT_LT(Ticks(), 1573041u);
}

TEST(Clock, PauseSleepsForTheTime) {
  auto start = std::chrono::steady_clock::now();
  Pause(120);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count();
  EXPECT_GE(ms, 115);
  EXPECT_LT(ms, 1000);
}

TEST(Clock, APauseEndsAtMidnight) {
  testsupport::ChildOptions options;
  options.wrapper = {"faketime", "-f", "@2024-03-01 23:59:59"};
  auto start = std::chrono::steady_clock::now();
  testsupport::ChildResult r = testsupport::RunChild(PLATFORM_PROBE, {"pause", "5000"}, options);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_LT(ms, 3000);
}

}  // namespace
}  // namespace dos
