// pcbpass.txt from whole vorlix runs in a sandbox BBS: a real ZIP made by Debian's zip, our
// command processor and archivers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::RunChild;
using testsupport::TempDir;

std::string CaseFile(const std::string& name) {
  return testsupport::ReadFile(testsupport::SourcePath("tests/cases/describe/pass-notice/" + name));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every optional step off, statistics style 1; line 21 names the notice template.
std::vector<std::string> Configuration(const std::string& passTemplate) {
  return {"NONE", "NONE", "1", "YES",  "YES", "",  "0", "N", "N",          "N", "NONE", "NONE",
          "N",    "K",    "Y", "NONE", "N",   "N", "N", "N", passTemplate, "N", "NONE", "N"};
}

const std::string kDiz = "Cool Game v1.0 \xFE by Nobody\r\nThe best game of the year\r\n";

// C: is the BBS (current directory C:\WORK, uploads in C:\UP), D: holds PCBoard's node files.
class Bbs {
 public:
  Bbs() {
    for (const char* d : {"c/WORK", "c/UP", "d/PCB"}) fs::create_directories(dir_.Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 30 ? "D:\\PCB\\CALLER" : n == 90 ? "0" : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    dir_.Write("d/PCB/PCBOARD.DAT", dat);
    Configure("NONE");
    dir_.Write("c/UP/ENTRY", "GAME.ZIP         1  12-22-26  An upload\r\n");
  }

  void Configure(const std::string& passTemplate) const {
    dir_.Write("c/VORLIX.CNF", Lines(Configuration(passTemplate)));
  }

  // The program runs from a copy on drive C:, so that a run-time error report lands beside that
  // copy and not beside the build's program.
  ChildResult Run(const std::string& upload, const std::vector<std::string>& switches = {}) const {
    if (!testsupport::PathExists(dir_.Path("c/BIN/vorlix"))) {
      fs::create_directories(dir_.Path("c/BIN"));
      fs::copy_file(testsupport::BinPath("vorlix"), dir_.Path("c/BIN/vorlix"));
    }
    ChildOptions options;
    options.cwd = dir_.Path("c/WORK");
    options.env = {"DOS_DRIVES=C=" + dir_.Path("c") + ";D=" + dir_.Path("d"),
                   "PCBDAT=D:\\PCB",
                   "COMSPEC=" + testsupport::LibexecPath("command"),
                   "LC_ALL=C",
                   "NO_COLOR=1",
                   "TZ=UTC"};
    options.unset = {"PCBNODE", "CLICOLOR_FORCE", "RETRY_COUNT"};
    options.wrapper = {"faketime", "2026-12-22 12:00:00"};
    std::vector<std::string> args = {"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"};
    args.insert(args.end(), switches.begin(), switches.end());
    return RunChild(dir_.Path("c/BIN/vorlix"), args, options);
  }

  // GAME.ZIP with its members stored, all dated 3 February 1994, so that its size and dates
  // are known.
  void PackGame() const {
    dir_.Write("members/README.TXT", "Read me.\n");
    dir_.Write("members/FILE_ID.DIZ", kDiz);
    ChildOptions options;
    options.cwd = dir_.Path("members");
    options.env = {"TZ=UTC"};
    ChildResult touched = RunChild(
        "/usr/bin/touch", {"-d", "1994-02-03 12:00:00", "README.TXT", "FILE_ID.DIZ"}, options);
    ASSERT_EQ(touched.exitCode, 0) << touched.err;
    ChildResult r = RunChild(
        "/usr/bin/zip", {"-q", "-X", "-0", dir_.Path("c/UP/GAME.ZIP"), "README.TXT", "FILE_ID.DIZ"},
        options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    fs::remove_all(dir_.Path("members"));
  }

  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  bool Exists(const std::string& relative) const {
    return testsupport::PathExists(dir_.Path(relative));
  }

 private:
  TempDir dir_;
};

TEST(PassNoticeEndToEndTest, BuiltInNoticeOfAZipRun) {
  Bbs bbs;
  bbs.PackGame();
  ChildResult r = bbs.Run("C:\\UP\\GAME.ZIP");
  EXPECT_EQ(r.exitCode, 100) << r.out;
  EXPECT_EQ(bbs.Read("c/WORK/pcbpass.txt"), CaseFile("run-zip.txt"));
}

TEST(PassNoticeEndToEndTest, NoticeFromTheOperatorsTemplate) {
  Bbs bbs;
  bbs.PackGame();
  bbs.Write("c/PASS.TPL", CaseFile("PASS.TPL"));
  bbs.Configure("C:\\PASS.TPL");
  ChildResult r = bbs.Run("C:\\UP\\GAME.ZIP");
  EXPECT_EQ(r.exitCode, 100) << r.out;
  EXPECT_EQ(bbs.Read("c/WORK/pcbpass.txt"), CaseFile("run-template.txt"));
}

// Local and automatic runs tell no caller anything; an old notice stays as it was.
TEST(PassNoticeEndToEndTest, NoNoticeOutsidePcboardRuns) {
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{"/L"}, {"/A"}, {"/LOCAL", "/A"}}) {
    SCOPED_TRACE(switches[0]);
    Bbs bbs;
    bbs.Write("c/UP/NOTES.TXT", "Just a text upload.\r\n");
    bbs.Write("c/WORK/pcbpass.txt", "an older caller's notice\r\n");
    ChildResult r = bbs.Run("C:\\UP\\NOTES.TXT", switches);
    EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
    EXPECT_EQ(bbs.Read("c/WORK/pcbpass.txt"), "an older caller's notice\r\n");
  }
}

// A template that is not there, or a notice that cannot be created, ends the run through the
// run-time error report, never with an exit code that reads as success.
TEST(PassNoticeEndToEndTest, FailuresAreRunTimeErrors) {
  struct Case {
    const char* what;
    const char* passTemplate;
    bool noticeIsDirectory;
  } const cases[] = {
      {"missing template", "C:\\MISSING.TPL", false},
      {"notice cannot be created", "NONE", true},
      {"notice cannot be created from a template", "C:\\PASS.TPL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bbs bbs;
    bbs.Write("c/UP/NOTES.TXT", "Just a text upload.\r\n");
    bbs.Write("c/PASS.TPL", CaseFile("PASS.TPL"));
    bbs.Configure(c.passTemplate);
    if (c.noticeIsDirectory) fs::create_directories(bbs.Path("c/WORK/pcbpass.txt"));
    ChildResult r = bbs.Run("C:\\UP\\NOTES.TXT");
    EXPECT_NE(r.out.find("Runtime error"), std::string::npos) << r.out;
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, 100);
    EXPECT_EQ(r.out.find("Vorlix Job Done"), std::string::npos) << r.out;
    EXPECT_TRUE(bbs.Exists("c/BIN/VORLIX.ERR"));
  }
}

}  // namespace
