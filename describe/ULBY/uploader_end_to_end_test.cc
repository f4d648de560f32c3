// The "Uploaded by" step of vorlix run as a child process in a sandbox BBS: PCBoard's record of
// the caller, the name table, and the line that reaches the caller's entry file.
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
  return testsupport::ReadFile(testsupport::SourcePath("tests/cases/describe/uploader/" + name));
}

std::string LogLine(const std::string& text) {
  std::string line = "      " + text.substr(0, 55);
  line.resize(61, ' ');
  return line + " \r\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kStep = "\xFE Replacing Uploaded by: String...";

// C: is the BBS (current directory C:\WORK, uploads in C:\UP), D: holds PCBoard's node files;
// node 3, so the caller log is D:\PCB\CALLER3. Every optional step is off but the uploader line.
class Bbs {
 public:
  Bbs() {
    for (const char* d : {"c/WORK", "c/UP", "d/PCB"}) fs::create_directories(dir_.Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 2    ? "Sysop Sam"
             : n == 30 ? "D:\\PCB\\CALLER"
             : n == 90 ? "0"
                       : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    dir_.Write("d/PCB/PCBOARD.DAT", dat);
    dir_.Write("c/UP/ENTRY", "UPLOAD.TXT       9  12-22-26  An upload\r\n");
    dir_.Write("c/UP/UPLOAD.TXT", "Some text\r\n");
  }

  void Configure(const std::string& nameTable, const std::string& tmpl) const {
    std::vector<std::string> lines = {"NONE", "NONE", "OFF", "YES", "YES",  "",  "0",    "N",
                                      "N",    "N",    "",    "",    "N",    "K", "Y",    "NONE",
                                      "N",    "N",    "N",   "N",   "NONE", "N", "NONE", "N"};
    lines[10] = nameTable;
    lines[11] = tmpl;
    dir_.Write("c/VORLIX.CNF", Lines(lines));
  }

  ChildResult Run(const std::vector<std::string>& switches = {},
                  const std::vector<std::string>& env = {}) const {
    ChildOptions options;
    options.cwd = dir_.Path("c/WORK");
    options.env = {"DOS_DRIVES=C=" + dir_.Path("c") + ";D=" + dir_.Path("d"),
                   "PCBDAT=D:\\PCB",
                   "PCBDRIVE=D:",
                   "PCBDIR=\\PCB",
                   "PCBNODE=3",
                   "COMSPEC=" + testsupport::LibexecPath("command"),
                   "LC_ALL=C",
                   "NO_COLOR=1",
                   "TZ=UTC"};
    for (const std::string& e : env) {
      const std::string prefix = e.substr(0, e.find('=') + 1);
      std::erase_if(options.env, [&prefix](const std::string& o) { return o.starts_with(prefix); });
      options.env.push_back(e);
    }
    options.unset = {"CLICOLOR_FORCE", "RETRY_COUNT"};
    options.wrapper = {"faketime", "2026-12-22 12:00:00"};
    std::vector<std::string> args = {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY"};
    args.insert(args.end(), switches.begin(), switches.end());
    return RunChild(testsupport::BinPath("vorlix"), args, options);
  }

  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  std::string Log() const {
    return testsupport::PathExists(dir_.Path("d/PCB/CALLER3")) ? dir_.Read("d/PCB/CALLER3") : "";
  }

 private:
  TempDir dir_;
};

// The entry PCBoard takes back ends with the filled line, which the entry writer puts there.
TEST(UploaderEndToEndTest, CallerEntryEndsWithTheFilledLine) {
  struct Case {
    const char* what;
    std::string table;
    std::string tmpl;
    std::string tail;
  };
  const Case cases[] = {
      {"name table, split", "C:\\NAMES.DB", "Uploaded by %1%lat %t on node %n",
       "mapped-split.tail"},
      {"name case", "NONE", "Uploaded by %1 at %t on node %n", "name-case.tail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bbs bbs;
    bbs.Configure(c.table, c.tmpl);
    bbs.Write("d/PCB/PCBOARD.SYS", CaseFile("PCBOARD.SYS"));
    bbs.Write("c/NAMES.DB", CaseFile("NAMES.DB"));
    ChildResult r = bbs.Run();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(kStep + "Done\r\n"), std::string::npos) << r.out;
    EXPECT_TRUE(bbs.Read("c/UP/ENTRY").ends_with(CaseFile(c.tail))) << bbs.Read("c/UP/ENTRY");
    EXPECT_EQ(bbs.Log().find("ULBY"), std::string::npos) << bbs.Log();
    // PCBoard's record is read, never changed.
    EXPECT_EQ(bbs.Read("d/PCB/PCBOARD.SYS"), CaseFile("PCBOARD.SYS"));
  }
}

// Neither file there: both are reported on the screen and in the caller log, and the run goes
// on with an empty name.
TEST(UploaderEndToEndTest, MissingFilesAreReportedAndTheRunGoesOn) {
  Bbs bbs;
  bbs.Configure("c:\\gone.db", "Uploaded by %1 at %t on node %n");
  ChildResult r = bbs.Run();
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(kStep + "\x07"
                               "CAN'T OPEN PCBOARD.SYS!\x07(C:\\GONE.DB) NOT found.\r\nDone\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(bbs.Log().find(LogLine("Error opening PCBOARD.SYS (ULBY.INC)") +
                           LogLine("Error opening ULBYdb (ULBY.INC)")),
            std::string::npos)
      << bbs.Log();
  EXPECT_TRUE(bbs.Read("c/UP/ENTRY").ends_with(CaseFile("no-pcboard-sys.tail")))
      << bbs.Read("c/UP/ENTRY");
}

// A local run credits the operator from PCBOARD.DAT and never looks for PCBOARD.SYS.
TEST(UploaderEndToEndTest, LocalRunNeverLooksForPcbSys) {
  Bbs bbs;
  bbs.Configure("NONE", "Uploaded by %1");
  ChildResult r = bbs.Run({"/L", "/A"});
  EXPECT_NE(r.out.find(kStep + "Done\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("PCBOARD.SYS"), std::string::npos) << r.out;
  EXPECT_EQ(bbs.Log().find("ULBY"), std::string::npos) << bbs.Log();
}

}  // namespace
