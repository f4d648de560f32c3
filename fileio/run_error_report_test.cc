#include "fileio/run_error_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::DirectoryNames;
using testsupport::RunChild;
using testsupport::TempDir;

TEST(RunErrorText, ClassAndMessage) {
  struct Case {
    int16_t number;
    const char* text;
  };
  const Case cases[] = {
      {2, "DOS ERROR: File not found"},
      {18, "DOS ERROR: 18"},
      {99, "DOS ERROR: 99"},
      {100, "I/O ERROR: Disk read error"},
      {106, "I/O ERROR: Bad numeric format"},
      {149, "I/O ERROR: 149"},
      {150, "CRITICAL ERROR: Disk is write-protected"},
      {155, "CRITICAL ERROR: Bad drive request structure length"},
      {201, "FATAL ERROR: Range check"},
      {207, "FATAL ERROR: Bad floating point operation"},
      {209, "FATAL ERROR: 209"},
      {249, "FATAL ERROR: 249"},
      {250, "UNKNOWN ERROR: 250"},
      {300, "UNKNOWN ERROR: 300"},
      {0, "UNKNOWN ERROR: 0"},
      {-1, "UNKNOWN ERROR: -1"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunErrorText(c.number), c.text) << c.number;
}

TEST(HexWord, FourUpperCaseDigits) {
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0x0ABC), "0ABC");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
}

const std::string kTop =
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4- -  -    "
    "-    \xC4\xC4\xC4\xC4--- - -\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
const std::string kBottom =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4- -  -    "
    "-    \xC4\xC4\xC4\xC4--- - -\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
const std::regex kLocation("at location [0-9A-F]{4}:[0-9A-F]{4}");
const char kAnyLocation[] = "at location ssss:oooo";

class RunErrorReportTest : public ::testing::Test {
 protected:
  // The probe runs in the scratch directory, which is drive C:; the probe itself lies on no
  // mapped drive, so its report file lands in the current directory.
  ChildResult Run(const std::vector<std::string>& args) {
    ChildOptions options;
    options.cwd = dir_.path();
    options.env = {"DOS_DRIVES=C=" + dir_.path(), "LC_ALL=C"};
    options.unset = {"CLICOLOR_FORCE", "RETRY_COUNT"};
    ChildResult r = RunChild(PROBE_PATH, args, options);
    r.out = std::regex_replace(r.out, kLocation, kAnyLocation);
    return r;
  }
  std::string Report() const {
    return std::regex_replace(testsupport::ReadFile(dir_.Path("VORLIX.ERR")), kLocation,
                              kAnyLocation);
  }

  TempDir dir_;
};

std::string Console(const std::string& number, const std::string& text) {
  return "\x07\r\n" + kTop + "\r\n           Runtime error " + number + " " + kAnyLocation +
         "         |\r\n" + std::string(60, ' ') + "\r" + std::string(11, ' ') + text + "\r\n" +
         kBottom + "\r\n";
}
std::string Record(const std::string& number, const std::string& text) {
  return "           Runtime error " + number + " " + kAnyLocation + std::string(10, ' ') + "\r\n" +
         std::string(60, ' ') + "\r" + std::string(11, ' ') + text + "\r\n" + std::string(72, '-') +
         "\r\n";
}

TEST_F(RunErrorReportTest, ShowsAndRecordsTheErrorWithItsNumberAsExitCode) {
  struct Case {
    const char* number;
    const char* field;
    const char* text;
    int exitCode;
  };
  const Case cases[] = {
      {"2", "  2", "DOS ERROR: File not found", 2},
      {"201", "201", "FATAL ERROR: Range check", 201},
      {"18", " 18", "DOS ERROR: 18", 18},
      {"209", "209", "FATAL ERROR: 209", 209},
      {"300", "300", "UNKNOWN ERROR: 300", 300 & 0xFF},
      {"65535", " -1", "UNKNOWN ERROR: -1", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ChildResult r = Run({c.number});
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, Console(c.field, c.text));
    EXPECT_EQ(Report(), Record(c.field, c.text));
    std::remove(dir_.Path("VORLIX.ERR").c_str());
  }
}

TEST_F(RunErrorReportTest, TheConsoleAndTheFileShowTheSameLocation) {
  ChildOptions options;
  options.cwd = dir_.path();
  options.env = {"DOS_DRIVES=C=" + dir_.path(), "LC_ALL=C"};
  ChildResult r = RunChild(PROBE_PATH, {"5"}, options);
  std::smatch onConsole, inFile;
  std::string file = testsupport::ReadFile(dir_.Path("VORLIX.ERR"));
  ASSERT_TRUE(std::regex_search(r.out, onConsole, kLocation));
  ASSERT_TRUE(std::regex_search(file, inFile, kLocation));
  EXPECT_EQ(onConsole.str(), inFile.str());
  EXPECT_NE(onConsole.str(), "at location 0000:0000");
}

TEST_F(RunErrorReportTest, ASecondRecordIsAppended) {
  dir_.Write("VORLIX.ERR", "older record\r\n");
  Run({"2"});
  Run({"201"});
  EXPECT_EQ(Report(), "older record\r\n" + Record("  2", "DOS ERROR: File not found") +
                          Record("201", "FATAL ERROR: Range check"));
}

TEST_F(RunErrorReportTest, TheReportFileLiesBesideTheProgram) {
  // A copy of the probe on drive C: knows its DOS path, and writes its report beside itself.
  std::string bin = dir_.Write("bin/probe", testsupport::ReadFile(PROBE_PATH));
  chmod(bin.c_str(), 0755);
  ChildOptions options;
  options.cwd = dir_.Write("work/.keep", "").substr(0, dir_.Path("work").size());
  options.env = {"DOS_DRIVES=C=" + dir_.path(), "LC_ALL=C"};
  ChildResult r = RunChild(bin, {"2"}, options);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(testsupport::PathExists(dir_.Path("bin/VORLIX.ERR")));
  EXPECT_FALSE(testsupport::PathExists(dir_.Path("work/VORLIX.ERR")));
}

TEST_F(RunErrorReportTest, ANormalEndWritesNothing) {
  for (const char* code : {"0", "1", "100", "255"}) {
    ChildResult r = Run({code, "halt"});
    EXPECT_EQ(r.exitCode, std::atoi(code));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(testsupport::PathExists(dir_.Path("VORLIX.ERR")));
}

TEST_F(RunErrorReportTest, AnErrorNeverEndsWithACodeThatReadsAsSuccess) {
  // 100 is "description found" to the batch file, and 256 would reach DOS as 0.
  struct Case {
    const char* number;
    const char* field;
    const char* text;
  };
  const Case cases[] = {
      {"100", "100", "I/O ERROR: Disk read error"},
      {"256", "256", "UNKNOWN ERROR: 256"},
      {"0", "  0", "UNKNOWN ERROR: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ChildResult r = Run({c.number});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, Console(c.field, c.text));
    EXPECT_EQ(Report(), Record(c.field, c.text));
    std::remove(dir_.Path("VORLIX.ERR").c_str());
  }
}

TEST_F(RunErrorReportTest, AReportFileThatCannotBeWrittenLeavesOneLineAndTheOriginalCode) {
  // A directory where the report file should be: it cannot be created.
  mkdir(dir_.Path("VORLIX.ERR").c_str(), 0755);
  ChildResult r = Run({"2"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, Console("  2", "DOS ERROR: File not found") +
                       "Can't write error report file VORLIX.ERR\r\n");
  rmdir(dir_.Path("VORLIX.ERR").c_str());

  // A full disk: the record is lost at the close.
  r = Run({"201", "", "full-disk"});
  EXPECT_EQ(r.exitCode, 201);
  EXPECT_EQ(r.out, Console("201", "FATAL ERROR: Range check") +
                       "Can't write error report file VORLIX.ERR\r\n");

  // A program directory whose report file name is too long for a text file's name: the
  // record would go into a file of a cut name.
  std::string deep = std::string(70, 'd');
  std::string bin = dir_.Write(deep + "/probe", testsupport::ReadFile(PROBE_PATH));
  chmod(bin.c_str(), 0755);
  ChildOptions options;
  options.cwd = dir_.path();
  options.env = {"DOS_DRIVES=C=" + dir_.path(), "LC_ALL=C"};
  r = RunChild(bin, {"2"}, options);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("Can't write error report file C:\\" + deep + "\\VORLIX.ERR\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(DirectoryNames(dir_.Path(deep)), std::vector<std::string>{"probe"});
}

}  // namespace
