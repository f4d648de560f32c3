#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "tests/support/child.h"

namespace dos {
namespace {

using testsupport::PathExists;
using testsupport::TempDir;

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ConfigureDrives({{'C', "/"}, {'T', dir_.path()}}, "/", &error)) << error;
  }
  std::string Script(const std::string& name, const std::string& text, mode_t mode = 0755) {
    std::string path = dir_.Write(name, text);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }
  TempDir dir_;
};

TEST_F(ExecTest, PassesTheTailAsOneArgumentWithoutAShell) {
  std::string tail = dir_.Path("a b;c $(x) > d");
  int status = -1;
  ASSERT_EQ(Exec("/usr/bin/touch", tail, &status), kOk);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(PathExists(tail));
  EXPECT_FALSE(PathExists(dir_.Path("d")));
}

TEST_F(ExecTest, TakesDosOrHostPathsAndReportsTheExitStatus) {
  Script("FAIL.SH", "#!/bin/sh\nexit 7\n");
  struct Case {
    const char* program;
    int status;
  } cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {"C:\\BIN\\TRUE", 0},  // a DOS path, matched without regard to case
      {"T:\\fail.sh", 7},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(Exec(c.program, "/C x", &status), kOk) << c.program;
    EXPECT_EQ(status, c.status) << c.program;
  }
}

TEST_F(ExecTest, ReportsStartErrorsAsDosCodes) {
  Script("plain.txt", "not a program\n", 0644);
  Script("garbage.exe", "\x01\x02\x03\x04 not a program\n", 0755);
  dir_.Write("sub/x", "x");
  struct Case {
    std::string program;
    uint16_t error;
  } cases[] = {
      {"", kFileNotFound},  // an empty COMSPEC
      {dir_.Path("missing"), kFileNotFound},
      {"T:\\MISSING.EXE", kFileNotFound},
      {"T:\\NOSUCH\\COMMAND", kPathNotFound},
      {"Q:\\COMMAND.COM", kInvalidDrive},
      {dir_.Path("plain.txt"), kAccessDenied},
      {dir_.Path("garbage.exe"), kAccessDenied},
      {dir_.Path("sub"), kAccessDenied},
      {"T:\\NUL", kAccessDenied},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(Exec(c.program, "/C x", &status), c.error) << c.program;
    EXPECT_EQ(status, -1) << c.program;  // nothing ran
  }
}

TEST_F(ExecTest, GivesTheChildTheDefaultCtrlCWhileTheProgramIgnoresIt) {
  std::string script = Script("int.sh", "#!/bin/sh\nkill -INT $$\ntouch \"$1\"\n");
  std::string mark = dir_.Path("survived");
  SetSignalsAside();
  struct sigaction now;
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  int status = -1;
  ASSERT_EQ(Exec(script, mark, &status), kOk);
  RestoreSignals();
  EXPECT_EQ(status, 128 + SIGINT);
  EXPECT_FALSE(PathExists(mark));
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_NE(now.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace dos
