// The display template filled in by a whole vorlix run in a sandbox BBS: a real ZIP made by
// Debian's zip, our command processor and archivers, a fixed date under faketime.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/child.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::RunChild;
using testsupport::TempDir;

std::string CaseFile(const std::string& relative) {
  return testsupport::ReadFile(testsupport::SourcePath("tests/cases/describe/macros/" + relative));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every optional step off but the display template C:\PCB\DIZBOX.TPL; no node number.
std::vector<std::string> Configuration() {
  return {"NONE", "NONE", "1",    "YES", "YES",  "",  "0",    "N", "C:\\PCB\\DIZBOX.TPL",
          "N",    "NONE", "NONE", "N",   "K",    "Y", "NONE", "N", "N",
          "N",    "N",    "NONE", "N",   "NONE", "N"};
}

// C: is the BBS (current directory C:\WORK, uploads in C:\UP), D: holds PCBoard's node files.
class Bbs {
 public:
  Bbs() {
    for (const char* d : {"c/WORK", "c/UP", "c/PCB", "d/PCB"}) fs::create_directories(dir_.Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 30 ? "D:\\PCB\\CALLER" : n == 90 ? "0" : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    dir_.Write("d/PCB/PCBOARD.DAT", dat);
    dir_.Write("c/VORLIX.CNF", Lines(Configuration()));
    dir_.Write("c/UP/ENTRY", "UPLOAD           1  12-22-26  An upload\r\n");
  }

  ChildResult Run(const std::string& upload) const {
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
    return RunChild(testsupport::BinPath("vorlix"), {"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"},
                    options);
  }

  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }

  // Stores the members (name, bytes, date as seconds since 1970 UTC) with Debian's zip -0.
  void Zip(const std::string& archive,
           const std::vector<std::tuple<std::string, std::string, long>>& members) const {
    std::vector<std::string> args = {"-q", "-X", "-0", Path("c/UP/" + archive)};
    for (const auto& [name, bytes, seconds] : members) {
      dir_.Write("members/" + name, bytes);
      const struct utimbuf times = {seconds, seconds};
      ASSERT_EQ(utime(Path("members/" + name).c_str(), &times), 0);
      args.push_back(name);
    }
    ChildOptions options;
    options.cwd = Path("members");
    options.env = {"TZ=UTC"};
    ChildResult r = RunChild("/usr/bin/zip", args, options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    fs::remove_all(Path("members"));
  }

 private:
  TempDir dir_;
};

const std::string kShown =
    "\xFE Translating C:\\PCB\\DIZBOX.TPL to C:\\PCB\\DIZBOX.### ... Done\r\n";

TEST(MacrosEndToEndTest, ArchiveValuesAndTheDescriptionBox) {
  Bbs bbs;
  bbs.Write("c/PCB/DIZBOX.TPL", CaseFile("zip/DIZBOX.TPL"));
  bbs.Zip("GAME.ZIP",
          {{"README.TXT", "Read me.\r\n", 728560800},                  // 1993-02-01 10:00
           {"FILE_ID.DIZ", CaseFile("zip/FILE_ID.DIZ"), 773928000}});  // 1994-07-11 12:00
  ChildResult r = bbs.Run("C:\\UP\\GAME.ZIP");
  EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
  EXPECT_NE(r.out.find(kShown), std::string::npos) << r.out;
  EXPECT_EQ(bbs.Read("c/PCB/DIZBOX.###"), CaseFile("zip/DIZBOX.###"));
  EXPECT_EQ(bbs.Read("c/PCB/DIZBOX.TPL"), CaseFile("zip/DIZBOX.TPL"));
}

TEST(MacrosEndToEndTest, TextUploadWithoutDescription) {
  Bbs bbs;
  bbs.Write("c/PCB/DIZBOX.TPL", CaseFile("text/DIZBOX.TPL"));
  // An old companion file is replaced, not added to.
  bbs.Write("c/PCB/DIZBOX.###", std::string(500, 'o') + "\r\n");
  std::string text;
  while (text.size() + 10 <= 1234) text += "Some text\n";
  text.resize(1234, '.');
  bbs.Write("c/UP/NOTES.TXT", text);
  ChildResult r = bbs.Run("C:\\UP\\NOTES.TXT");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(kShown), std::string::npos) << r.out;
  EXPECT_EQ(bbs.Read("c/PCB/DIZBOX.###"), CaseFile("text/DIZBOX.###"));
}

}  // namespace
