// Adverts out, the operator's files in and comments replaced, in whole runs of vorlix as a child
// process in a sandbox BBS: real archives made by Debian's zip, our command processor and
// archivers.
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

std::string CaseFile(const std::string& relative) {
  return testsupport::ReadFile(
      testsupport::SourcePath("tests/cases/modify/archive-changes/" + relative));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Line 1 the operator's files, 8 the advert list, 10 the archive comment, 17 the text comment;
// every other optional step off, no statistics line in the caller log.
std::vector<std::string> Configuration(const std::string& addFiles) {
  return {addFiles,
          "NONE",
          "0",
          "YES",
          "YES",
          "",
          "0",
          "C:\\PCB\\ADS.LST",
          "N",
          "C:\\PCB\\CMT.TXT",
          "NONE",
          "NONE",
          "N",
          "K",
          "Y",
          "NONE",
          "C:\\PCB\\TCMT.TXT",
          "N",
          "N",
          "N",
          "NONE",
          "N",
          "NONE",
          "N"};
}

// C: is the BBS (current directory C:\WORK, uploads in C:\UP, the operator's files in C:\PCB),
// D: holds PCBoard's node files. Node 2, so the caller log is D:\PCB\CALLER2.
class Bbs {
 public:
  explicit Bbs(const std::string& addFiles = "NONE") {
    for (const char* d : {"c/WORK", "c/UP", "c/PCB", "d/PCB"}) fs::create_directories(Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 30 ? "D:\\PCB\\CALLER" : n == 90 ? "0" : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    Write("d/PCB/PCBOARD.DAT", dat);
    Write("c/VORLIX.CNF", Lines(Configuration(addFiles)));
    Write("c/UP/ENTRY", "UPLOAD           1  12-22-26  An upload\r\n");
  }

  ChildResult Run(const std::string& upload) const {
    ChildOptions options;
    options.cwd = Path("c/WORK");
    options.env = {"DOS_DRIVES=C=" + Path("c") + ";D=" + Path("d"),
                   "PCBDAT=D:\\PCB",
                   "PCBNODE=2",
                   "COMSPEC=" + testsupport::LibexecPath("command"),
                   "LC_ALL=C",
                   "NO_COLOR=1",
                   "TZ=UTC"};
    options.unset = {"CLICOLOR_FORCE", "RETRY_COUNT"};
    options.wrapper = {"faketime", "2026-12-22 12:00:00"};
    return RunChild(testsupport::BinPath("vorlix"), {"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"},
                    options);
  }

  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  std::string WorkFiles() const {
    std::string names;
    for (const auto& e : fs::directory_iterator(Path("c/WORK")))
      names += e.path().filename().string() + " ";
    return names;
  }

  // Packs the members (name and bytes) with Debian's zip into c/UP/archive.
  void Zip(const std::string& archive,
           const std::vector<std::pair<std::string, std::string>>& members) const {
    std::vector<std::string> args = {"-q", "-X", Path("c/UP/" + archive)};
    for (const auto& [name, bytes] : members) {
      Write("members/" + name, bytes);
      args.push_back(name);
    }
    ChildOptions options;
    options.cwd = Path("members");
    ChildResult r = RunChild("/usr/bin/zip", args, options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    fs::remove_all(Path("members"));
  }

 private:
  TempDir dir_;
};

// Adverts go before the operator's files come in, so an added BBS.NFO survives "*.NFO".
TEST(ArchiveChangesEndToEndTest, ZipUploadLosesAdvertsGainsFilesAndComment) {
  Bbs bbs(";c:\\pcb\\add.lst");
  bbs.Zip("GAME.ZIP", {{"BBSAD.TXT", "Call our BBS!\r\n"},
                       {"README.TXT", "Read me.\r\n"},
                       {"OTHER.NFO", "Another board\r\n"}});
  bbs.Write("c/PCB/ADS.LST", CaseFile("zip-run/ADS.LST"));
  bbs.Write("c/PCB/ADD.LST", "C:\\PCB\\BBS.NFO\r\n");
  bbs.Write("c/PCB/BBS.NFO", "Our board\r\n");
  bbs.Write("c/PCB/CMT.TXT", "Uploaded to the Vorlix BBS\r\n");
  ChildResult r = bbs.Run("C:\\UP\\GAME.ZIP");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\xFE Deleting BBS-Ads, if found...Done\r\n"
                       "\xFE Adding File(s) to Archive...Done\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\xFE Replacing Archive Comment...Done\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(bbs.Read("d/PCB/CALLER2"), CaseFile("zip-run/CALLER"));
  EXPECT_EQ(RunChild("/usr/bin/unzip", {"-Z1", bbs.Path("c/UP/GAME.ZIP")}).out,
            "README.TXT\nBBS.NFO\n");
  EXPECT_NE(RunChild("/usr/bin/unzip", {"-z", bbs.Path("c/UP/GAME.ZIP")})
                .out.find("Uploaded to the Vorlix BBS"),
            std::string::npos);
  // The delete list, the deletion report and the listing are gone; the caller's notice stays.
  EXPECT_EQ(bbs.WorkFiles(), "pcbpass.txt ");
}

TEST(ArchiveChangesEndToEndTest, MissingOperatorFilesAreShownOnTheStepLines) {
  Bbs bbs;
  bbs.Zip("GAME.ZIP", {{"BBSAD.TXT", "Call our BBS!\r\n"}});
  const std::string zip = bbs.Read("c/UP/GAME.ZIP");
  ChildResult r = bbs.Run("C:\\UP\\GAME.ZIP");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\xFE Deleting BBS-Ads, if found...(C:\\PCB\\ADS.LST) not found.Done\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\xFE Replacing Archive Comment...COMMENT NOT FOUNDDone\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(bbs.Read("c/UP/GAME.ZIP"), zip);
}

TEST(ArchiveChangesEndToEndTest, TextUploadGetsTheCommentAppended) {
  Bbs bbs;
  bbs.Write("c/UP/NOTES.TXT", CaseFile("text-comment/NOTES.TXT"));
  bbs.Write("c/PCB/TCMT.TXT", CaseFile("text-comment/TCMT.TXT"));
  ChildResult r = bbs.Run("C:\\UP\\NOTES.TXT");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\xFE Adding Comment to TXT File..Done\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(bbs.Read("c/UP/NOTES.TXT"), CaseFile("text-comment/expected-NOTES.TXT"));
  // A text upload never runs the advert, added-files or archive-comment steps.
  EXPECT_EQ(r.out.find("BBS-Ads"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Archive Comment"), std::string::npos) << r.out;
}

// Without the comment file the console line stays open and the next step's output follows on it.
TEST(ArchiveChangesEndToEndTest, MissingTextCommentLeavesTheLineOpen) {
  Bbs bbs;
  bbs.Write("c/UP/NOTES.TXT", CaseFile("text-comment/NOTES.TXT"));
  ChildResult r = bbs.Run("C:\\UP\\NOTES.TXT");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(
      r.out.find("\xFE Adding Comment to TXT File..COMMENT NOT FOUND\xFE Vorlix Job Done\r\n"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(bbs.Read("c/UP/NOTES.TXT"), CaseFile("text-comment/NOTES.TXT"));
}

}  // namespace
