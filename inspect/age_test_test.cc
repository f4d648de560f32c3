// The age test runs in a child process under faketime, so that "today" is fixed.
#include "inspect/age_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::RunChild;
using testsupport::TempDir;

ChildResult Probe(const std::string& today, const std::vector<std::string>& args,
                  const std::string& cwd) {
  ChildOptions options;
  options.cwd = cwd;
  options.wrapper = {"faketime", today + " 12:00:00"};
  // Colours forced on, so that the colour codes of the console lines are seen too.
  options.env = {"LC_ALL=C", "DOS_DRIVES=C=/", "CLICOLOR_FORCE=1"};
  return RunChild(AGE_PROBE_PATH, args, options);
}

TEST(DateDaysAgoTest, Limits) {
  struct Case {
    std::string today, count;
    bool dayFirst;
    std::string limit;
  } cases[] = {
      {"1994-01-15", "30", false, "12-16-93"},
      {"1994-01-15", "30", true, "16-12-93"},
      {"1994-01-15", "0", false, "01-15-94"},
      // 400 days: one year back, then 35 days.
      {"1994-01-15", "400", false, "12-11-92"},
      {"1994-01-15", "730", false, "01-15-92"},
      {"2000-01-05", "10", false, "12-26-99"},
      // February has 28 days, leap year or not.
      {"1996-03-10", "15", false, "02-23-96"},
      // The year counts from 1900.
      {"2026-12-22", "30", false, "11-22-126"},
      // Not a whole number, or negative: the limit is today.
      {"1994-01-15", "30 days", false, "01-15-94"},
      {"1994-01-15", "", false, "01-15-94"},
      {"2026-12-22", "-30", false, "12-22-126"},
      {"1994-01-15", " 30", false, "12-16-93"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"days-ago", c.count};
    if (c.dayFirst) args.push_back("dayfirst");
    ChildResult r = Probe(c.today, args, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.limit + "\n") << c.today << " " << c.count;
  }
}

// "|08" and "|15" as the console sends them; "Done" and the failure line are written as they
// stand, in the colour last set. The colours are reset when the program ends.
const std::string kDarkGrey = "\x1B[0;90;40m";
const std::string kWhite = "\x1B[0;97;40m";
const std::string kChecking = kDarkGrey + "\xFE" + kWhite + " Performing Age Check...Done\r\n";
const std::string kPassed = kDarkGrey + "\xFE" + kWhite + " File passed Age test\r\n\x1B[0m";
const std::string kFailed = "\a\xFE File FAILED Age test\r\n\x1B[0m";

TEST(AgeTestTest, PassOrFail) {
  struct Case {
    std::string today;
    std::vector<std::string> job;
    bool passes;
  } cases[] = {
      // Limit 12-16-93; a date equal to the limit passes.
      {"1994-01-15", {"limit=30", "newest=12.16.93"}, true},
      {"1994-01-15", {"limit=30", "newest=12.15.93"}, false},
      {"1994-01-15", {"limit=30", "newest=01.01.94"}, true},
      // Day first: limit 16-12-93.
      {"1994-01-15", {"limit=;30", "newest=15.12.93"}, false},
      {"1994-01-15", {"limit=;30", "newest=17.12.93"}, true},
      // ";0" still tests, against today.
      {"1994-01-15", {"limit=;0", "newest=14.01.94"}, false},
      {"1994-01-15", {"limit=;0", "newest=15.01.94"}, true},
      {"1994-01-15", {"limit=400", "newest=12.11.92"}, true},
      {"1994-01-15", {"limit=400", "newest=12.10.92"}, false},
      // An info date decides even when members are newer.
      {"1994-01-15", {"limit=30", "info=1", "newest=01.10.94", "nfo=12.01.93"}, false},
      // Without an info file's date FILE_ID.DIZ's decides, whichever way.
      {"1994-01-15", {"limit=30", "info=1", "newest=12.01.93", "nfo=N/A", "diz=01.02.94"}, true},
      {"1994-01-15", {"limit=30", "info=1", "newest=01.10.94", "diz=12.01.93"}, false},
      {"1994-01-15", {"limit=30", "info=1", "newest=01.10.94"}, true},
      {"1994-01-15", {"limit=30", "newest=01.10.94", "nfo=12.01.93"}, true},
      // A date without digits is year 0.
      {"1994-01-15", {"limit=30", "newest="}, false},
      // Two-digit years after 1999: the limit is 11-22-126.
      {"2026-12-22", {"limit=30", "newest=12.01.26"}, true},
      {"2026-12-22", {"limit=30", "newest=11.21.26"}, false},
      {"2026-12-22", {"limit=30", "newest=11.22.26"}, true},
      {"2026-12-22", {"limit=30", "newest=01.01.99"}, false},
      {"2026-12-22", {"limit=30", "newest=12.31.79"}, true},
      // Day first, limit 22-11-126: month and day are told apart across months too.
      {"2026-12-22", {"limit=;30", "newest=01.12.26"}, true},
      {"2026-12-22", {"limit=;30", "newest=30.10.26"}, false},
      {"2026-12-22", {"limit=;30", "newest=21.11.26"}, false},
      // A listing that gave no date keeps the preset, which passes; the same date read from a
      // listing is old.
      {"2026-12-22", {"limit=30", "newest=09.09.99", "preset=1"}, true},
      {"2026-12-22", {"limit=30", "newest=09.09.99"}, false},
      // A negative day count is 0: the limit is today.
      {"2026-12-22", {"limit=-30", "newest=12.21.26"}, false},
      {"2026-12-22", {"limit=-30", "newest=12.22.26"}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"test"};
    args.insert(args.end(), c.job.begin(), c.job.end());
    ChildResult r = Probe(c.today, args, dir.path());
    std::string what = c.today;
    for (const std::string& a : c.job) what += " " + a;
    EXPECT_EQ(r.exitCode, c.passes ? 0 : 200) << what << "\n" << r.err;
    EXPECT_EQ(r.out, kChecking + (c.passes ? kPassed : kFailed)) << what;
    EXPECT_EQ(testsupport::PathExists(dir.Path("pcbfail.txt")), !c.passes) << what;
  }
}

TEST(AgeTestTest, FailNoticeBytes) {
  struct Case {
    std::string limit;
    std::string expected;
  } cases[] = {
      {"30", "tests/cases/inspect/fail-notice/pcbfail-30.txt"},
      // The ";" of day-first dates is not shown; the days are cut to 10 characters.
      {";;12345678901", "tests/cases/inspect/fail-notice/pcbfail-long.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ChildResult r =
        Probe("1994-01-15", {"test", "limit=" + c.limit, "newest=01.01.80"}, dir.path());
    EXPECT_EQ(r.exitCode, 200) << r.err;
    EXPECT_EQ(dir.Read("pcbfail.txt"), testsupport::ReadFile(testsupport::SourcePath(c.expected)))
        << c.limit;
  }
}

TEST(AgeTestTest, LocalRunWritesNoNotice) {
  TempDir dir;
  ChildResult r =
      Probe("1994-01-15", {"test", "limit=30", "newest=01.01.93", "local=1"}, dir.path());
  EXPECT_EQ(r.exitCode, 200);
  EXPECT_EQ(r.out, kChecking + kFailed);
  EXPECT_FALSE(testsupport::PathExists(dir.Path("pcbfail.txt")));
}

TEST(AgeTestTest, UnwritableNoticeIsARunTimeError) {
  TempDir dir;
  // A directory where the notice should go: the create fails. The probe runs from the scratch
  // directory, so that its report file lands there.
  dir.Write("pcbfail.txt/x", "");
  std::filesystem::copy_file(AGE_PROBE_PATH, dir.Path("age_probe"));
  ChildOptions options;
  options.cwd = dir.path();
  options.wrapper = {"faketime", "1994-01-15 12:00:00"};
  options.env = {"LC_ALL=C", "DOS_DRIVES=C=/"};
  ChildResult r = RunChild(dir.Path("age_probe"), {"test", "limit=30", "newest=01.01.93"}, options);
  EXPECT_NE(r.exitCode, 200);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.out.find("Runtime error"), std::string::npos) << r.out;
}

}  // namespace
