// dirstrip end to end: the real program as a child process on DIR files in a scratch drive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::DirectoryNames;
using testsupport::ReadFile;
using testsupport::RunChild;
using testsupport::TempDir;

const std::string kBanner = "DIRSTRIP v1.00 - (C) The Vorlix Developers";
const std::string kRemoving = "\r\n" + kBanner + "\r\nRemoving Strings from Dirfile...";

ChildResult RunDirstrip(const TempDir& dir, const std::vector<std::string>& args) {
  ChildOptions options;
  options.cwd = dir.path();
  options.env = {"DOS_DRIVES=C=" + dir.path(), "LC_ALL=C"};
  options.unset = {"CLICOLOR_FORCE"};
  return RunChild(testsupport::BinPath("dirstrip"), args, options);
}

TEST(Dirstrip, CasesFromTheCaseFolders) {
  const std::string root = testsupport::SourcePath("tests/cases/dirstrip");
  std::vector<std::string> cases;
  for (const std::string& name : DirectoryNames(root)) {
    if (name != "README") cases.push_back(name);
  }
  ASSERT_FALSE(cases.empty());
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    const std::string folder = root + "/" + name + "/";
    TempDir dir;
    std::string input = ReadFile(folder + "input");
    dir.Write("UPLD", input);
    ChildResult r = RunDirstrip(dir, {"UPLD"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, ReadFile(folder + "expected.out"));
    EXPECT_EQ(dir.Read("UPLD"), ReadFile(folder + "expected"));
    EXPECT_EQ(dir.Read("UPLD.bak"), input);
    EXPECT_EQ(DirectoryNames(dir.path()), (std::vector<std::string>{"UPLD", "UPLD.bak"}));
  }
}

TEST(Dirstrip, ALargeDirFileIsStrippedAcrossItsBuffers) {
  // Entries of changing length over many 65024-byte buffers, so that every kind of line comes
  // to lie across a buffer's end somewhere; more than the megabyte that is read ahead, and
  // more than the megabyte of stripped text that is written behind.
  constexpr size_t kBuffer = 65024;
  const std::string pad(31, ' ');
  std::string input, expected;
  for (int i = 0; i < 8000; ++i) {
    std::string file =
        "GAME" + std::to_string(i) + ".ZIP  100  01-01-94  " + std::string(i % 37, 'g');
    std::string files = pad + (i % 2 ? "|@X0B Files: " : "| Files: ") + std::to_string(i);
    std::string ratio = pad + "| Compression Ratio: " + std::to_string(i % 90) + "%";
    std::string size = pad + "| Uncompressed Size: " + std::to_string(i * 7) + " bytes";
    std::string text = pad + "| line" + std::string(i % 23, 't');
    input += file + "\r\n" + files + "\r\n" + ratio + (i % 5 ? "\r\n" : "\n") + size + "\r\n";
    expected += file + "\r\n";
    switch (i % 4) {
      case 0:  // a lone line feed, and carriage returns inside a line
        input += text + "\n" + "in\rside\r\n";
        expected += text + "\r\n" + "inside\r\n";
        break;
      case 1:  // a long line, copied whole
        input += std::string(300 + i % 11, 'L') + "\r\n";
        expected += std::string(300 + i % 11, 'L') + "\r\n";
        break;
      case 2:  // a Ctrl-Z inside a line ends it there
        input += text + "\x1A" + "rest\r\n";
        expected += text + "\r\nrest\r\n";
        break;
      default:
        input += text + "\r\n";
        expected += text + "\r\n";
    }
  }
  // A first line that puts a carriage return on the first buffer's last byte and its line feed
  // on the next buffer's first.
  size_t cr = input.rfind("\r\n", kBuffer - 2);
  while (kBuffer - 1 - cr < 2) cr = input.rfind("\r\n", cr - 1);
  std::string first(kBuffer - 1 - cr - 2, 'F');
  input = first + "\r\n" + input;
  expected = first + "\r\n" + expected;
  ASSERT_EQ(input.substr(kBuffer - 1, 2), "\r\n");
  input += "LAST.ZIP  1  01-01-94  Last\r\n\x1A" + pad + "| Files: 1\r\n";
  expected += "LAST.ZIP  1  01-01-94  Last\r\n";
  ASSERT_GT(input.size(), 17 * kBuffer);
  ASSERT_GT(expected.size(), size_t(1) << 20);
  TempDir dir;
  dir.Write("UPLD", input);
  ChildResult r = RunDirstrip(dir, {"UPLD"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.Read("UPLD"), expected);
  EXPECT_EQ(dir.Read("UPLD.bak"), input);
  EXPECT_NE(r.out.find("\"Files: xx, N...\"    was removed 8000 times\r\n"
                       "\"Compression Ratio:\" was removed 8000 times\r\n"
                       "\"Uncompressed Size:\" was removed 8000 times\r\n"),
            std::string::npos);
}

TEST(Dirstrip, WithoutParametersShowsTheUsageScreen) {
  TempDir dir;
  ChildResult r = RunDirstrip(dir, {});
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(r.out, "\r\n" + kBanner +
                       "\r\n\r\n"
                       "DIRSTRIP removes the following:\r\n"
                       "\"Files: xx, New: xx.xx.xx, Old: xx.xx.xx\"\r\n"
                       "\"Files: xx, Nfo: xx.xx.xx, Diz: xx.xx.xx\"\r\n"
                       "\"Compression Ratio: xx%\"\r\n"
                       "\"Uncompressed Size: xx bytes\"\r\n"
                       "\r\n"
                       "Usage:    DIRSTRIP DIRFILENAME [/MONO]\r\n"
                       "          DIRSTRIP D:\\PCB\\CONFS\\1\\UPLD\r\n"
                       "          /MONO = No Colors\r\n");
}

TEST(Dirstrip, ColoursFollowTheMonoSwitch) {
  TempDir dir;
  ChildOptions options;
  options.cwd = dir.path();
  options.env = {"DOS_DRIVES=C=" + dir.path(), "LC_ALL=C", "CLICOLOR_FORCE=1"};
  dir.Write("UPLD", "A\r\n");
  ChildResult coloured = RunChild(testsupport::BinPath("dirstrip"), {"UPLD"}, options);
  EXPECT_NE(coloured.out.find("\x1b["), std::string::npos);
  for (const char* mono : {"/MONO", "/mono"}) {
    dir.Write("UPLD", "A\r\n");
    ChildResult r = RunChild(testsupport::BinPath("dirstrip"), {"UPLD", mono}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find("\x1b[3"), std::string::npos) << mono;  // no colour ever set
  }
  // As the first parameter it is the DIR file's name.
  ChildResult r = RunDirstrip(dir, {"/mono"});
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(r.out, kRemoving + "Can't open DIR file /mono\r\n");
}

TEST(Dirstrip, AnExistingBackupIsReplaced) {
  TempDir dir;
  dir.Write("UPLD.LST", "NEW.ZIP  1  01-01-94  New\r\n");
  dir.Write("UPLD.bak", "an older backup\r\n");
  ChildResult r = RunDirstrip(dir, {"UPLD.LST"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.Read("UPLD.bak"), "NEW.ZIP  1  01-01-94  New\r\n");
  EXPECT_EQ(dir.Read("UPLD.LST"), "NEW.ZIP  1  01-01-94  New\r\n");
  EXPECT_EQ(DirectoryNames(dir.path()), (std::vector<std::string>{"UPLD.LST", "UPLD.bak"}));
}

TEST(Dirstrip, RefusesADirFileNamedLikeItsWorkFiles) {
  const std::string stats = std::string(31, ' ') + "| Files: 1, New: 01.01.94, Old: 01.01.94\r\n";
  for (const char* name : {"UPLD.TMP", "upld.bak", "Upld.Tmp", "UPLD.bAK"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.Write(name, stats);
    ChildResult r = RunDirstrip(dir, {name});
    EXPECT_EQ(r.exitCode, 99);
    EXPECT_EQ(r.out, kRemoving + "Can't strip " + name +
                         ": its .tmp or .bak work file would be the DIR file itself\r\n");
    EXPECT_EQ(dir.Read(name), stats);
    EXPECT_EQ(DirectoryNames(dir.path()), std::vector<std::string>{name});
  }
}

TEST(Dirstrip, FailuresEndWith99AndLeaveTheDirFile) {
  TempDir dir;
  ChildResult r = RunDirstrip(dir, {"C:\\PCB\\MISSING"});
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(r.out, kRemoving + "Can't open DIR file C:\\PCB\\MISSING\r\n");

  // A directory where the temporary file should be created.
  dir.Write("UPLD", "A\r\n");
  mkdir(dir.Path("UPLD.tmp").c_str(), 0755);
  r = RunDirstrip(dir, {"UPLD"});
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(r.out, kRemoving + "Can't create tempfile UPLD.tmp\r\n");
  EXPECT_EQ(dir.Read("UPLD"), "A\r\n");
  rmdir(dir.Path("UPLD.tmp").c_str());

  // A directory under the backup name: the stripped copy stays in the temporary file.
  mkdir(dir.Path("UPLD.bak").c_str(), 0755);
  r = RunDirstrip(dir, {"UPLD"});
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(r.out, kRemoving + "Can't backup UPLD\r\n");
  EXPECT_EQ(dir.Read("UPLD"), "A\r\n");
  EXPECT_EQ(dir.Read("UPLD.tmp"), "A\r\n");
}

}  // namespace
