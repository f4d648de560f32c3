#include "tools/dirstrip/dir_strip.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/drives.h"
#include "platform/fault.h"
#include "tests/support/child.h"

namespace {

TEST(StripAtX, RemovesEveryCapitalColourCode) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  const Case cases[] = {
      {"@X0FText", "Text"}, {"a@X0Fb@X1Ec", "abc"}, {"@x0Flower", "@x0Flower"},
      {"@@X0AX0B", ""},      // the search starts at the front again: "@" + "X0B" is a code too
      {"@X@X0A12", "0A12"},  // "@X@X" goes first, then "0A12" holds no code
      {"end @X1", "end "},   // fewer than four characters at the end
      {"@X", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripAtX(c.text), c.stripped) << c.text;
}

TEST(WorkNames, ReplaceTheExtensionInTheLastComponent) {
  struct Case {
    const char* dir;
    const char* temp;
    const char* backup;
    bool clash;
  };
  const Case cases[] = {
      {"D:\\PCB\\CONFS\\1\\UPLD", "D:\\PCB\\CONFS\\1\\UPLD.tmp", "D:\\PCB\\CONFS\\1\\UPLD.bak",
       false},
      {"C:\\PCB.X\\DIR1", "C:\\PCB.X\\DIR1.tmp", "C:\\PCB.X\\DIR1.bak", false},
      {"dir1.lst", "dir1.tmp", "dir1.bak", false},
      {"A:X.Y", "A:X.tmp", "A:X.bak", false},
      {"upld.TMP", "upld.tmp", "upld.bak", true},
      {"C:\\UPLD.Bak", "C:\\UPLD.tmp", "C:\\UPLD.bak", true},
  };
  for (const Case& c : cases) {
    WorkNames names = MakeWorkNames(c.dir);
    EXPECT_EQ(names.tempFile, c.temp);
    EXPECT_EQ(names.backupFile, c.backup);
    EXPECT_EQ(WorkNamesClash(names), c.clash) << c.dir;
  }
  // Cut to 65 characters, a ".tm" name's temporary name would be the name itself.
  std::string cut = "C:\\" + std::string(59, 'D') + ".tm";
  ASSERT_EQ(cut.size(), 65u);
  EXPECT_TRUE(WorkNamesClash(MakeWorkNames(cut)));
}

// The whole program in a death test's child, on UPLD in dir; a read or write of a file fails.
void RunWithFault(const testsupport::TempDir& dir, dos::FaultCall call, uint16_t code, int skip) {
  if (chdir(dir.path().c_str()) != 0) _exit(3);
  setenv("DOS_DRIVES", ("C=" + dir.path()).c_str(), 1);
  char program[] = "dirstrip";
  char name[] = "UPLD";
  char* argv[] = {program, name, nullptr};
  std::string error;
  if (!dos::Startup(2, argv, &error)) _exit(3);
  dos::InjectFault(call, code, 1, skip);
  RunDirStrip(2, argv);
}

TEST(RunDirStrip, AFailedReadOrWriteEndsTheRunAndLeavesTheDirFile) {
  // Stripping goes on through more than one buffer, so the failure comes in the middle. A
  // large file (past the megabyte read ahead and the megabyte of text written behind) fails in
  // the middle as well.
  std::string entry =
      "GAME.ZIP  100  01-01-94  A game\r\n" + std::string(31, ' ') + "| Compression Ratio: 48%\r\n";
  std::string small, large;
  for (int i = 0; i < 600; ++i) small += entry;
  while (large.size() < (size_t(10) << 20)) large += small;
  struct Case {
    const char* name;
    const std::string& input;
    dos::FaultCall call;
    uint16_t code;
    int skip;
    int exitCode;
  };
  const Case cases[] = {
      {"a read refused", small, dos::FaultCall::kRead, 5, 0, 5},
      {"a full disk", small, dos::FaultCall::kWrite, 0, 0, 101},
      {"a read refused in a large file", large, dos::FaultCall::kRead, 5, 30, 5},
      {"a disk that fills in a large file", large, dos::FaultCall::kWrite, dos::kShortWrite, 1,
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    dir.Write("UPLD", c.input);
    EXPECT_EXIT(RunWithFault(dir, c.call, c.code, c.skip), ::testing::ExitedWithCode(c.exitCode),
                "");
    // No backup was made: the DIR file is as it was.
    EXPECT_EQ(dir.Read("UPLD"), c.input);
    EXPECT_FALSE(testsupport::PathExists(dir.Path("UPLD.bak")));
  }
}

}  // namespace
