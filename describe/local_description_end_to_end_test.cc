// Descriptions typed at the console in local runs, and the caller's typed description appended to
// a text upload, with vorlix run as a child process in a sandbox BBS: real archives made by
// Debian's zip and arj (LZH by jlha, kept as a fixture), our command processor and archivers.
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
  return testsupport::ReadFile(
      testsupport::SourcePath("tests/cases/describe/local-description/" + name));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Every optional step off; no node number, so the caller log is D:\PCB\CALLER. Line 20 (the
// typed description) is set by the test.
std::vector<std::string> Configuration(bool typedDescription) {
  return {"NONE", "NONE", "1",    "YES", "YES", "",     "0", "N", "N", "N",
          "NONE", "NONE", "N",    "K",   "Y",   "NONE", "N", "N", "N", typedDescription ? "Y" : "N",
          "NONE", "N",    "NONE", "N"};
}

// C: is the BBS (current directory C:\WORK, uploads in C:\UP, DIR files in C:\DIRS), D: holds
// PCBoard's node files.
class Bbs {
 public:
  explicit Bbs(bool typedDescription = false) {
    for (const char* d : {"c/WORK", "c/UP", "c/DIRS", "d/PCB"})
      fs::create_directories(dir_.Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 30 ? "D:\\PCB\\CALLER" : n == 90 ? "0" : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    dir_.Write("d/PCB/PCBOARD.DAT", dat);
    dir_.Write("c/VORLIX.CNF", Lines(Configuration(typedDescription)));
  }

  // A local run (/L) on the upload with the keys on standard input.
  ChildResult Local(const std::string& upload, const std::string& keys) const {
    return Run({"C:\\VORLIX.CNF", upload, "C:\\DIRS\\GAMES.DIR", "/L"}, keys);
  }
  ChildResult Pcboard(const std::string& upload) const {
    return Run({"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"}, "");
  }

  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const {
    return testsupport::PathExists(dir_.Path(relative)) ? dir_.Read(relative) : "";
  }
  // True when the work directory holds a file_id.diz in any letter case.
  bool DizLeft() const {
    for (const auto& e : fs::directory_iterator(dir_.Path("c/WORK"))) {
      std::string name = e.path().filename().string();
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (name == "file_id.diz") return true;
    }
    return false;
  }

  // Packs one member with Debian's zip or arj into c/UP/archive.
  void Pack(const std::string& packer, const std::string& archive) const {
    dir_.Write("members/README.TXT", "A small game without a description.\r\n");
    std::vector<std::string> args =
        packer == "arj" ? std::vector<std::string>{"a", "-y", Path("c/UP/" + archive)}
                        : std::vector<std::string>{"-q", "-X", Path("c/UP/" + archive)};
    args.push_back("README.TXT");
    ChildOptions options;
    options.cwd = Path("members");
    ChildResult r = RunChild("/usr/bin/" + packer, args, options);
    ASSERT_EQ(r.exitCode, 0) << packer << r.out << r.err;
    fs::remove_all(Path("members"));
  }

  // The member file_id.diz (any letter case) as Debian's unzip or arj extract it; "-" when the
  // archive has none.
  std::string HostDiz(const std::string& packer, const std::string& archive) const {
    fs::create_directories(Path("out"));
    std::vector<std::string> args =
        packer == "arj"
            ? std::vector<std::string>{"e", "-y", Path("c/UP/" + archive), Path("out/")}
            : std::vector<std::string>{"-q", "-o", Path("c/UP/" + archive), "-d", Path("out")};
    RunChild(packer == "arj" ? "/usr/bin/arj" : "/usr/bin/unzip", args);
    std::string diz = "-";
    for (const auto& e : fs::directory_iterator(Path("out"))) {
      std::string name = e.path().filename().string();
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (name == "file_id.diz") diz = testsupport::ReadFile(e.path().string());
    }
    fs::remove_all(Path("out"));
    return diz;
  }

 private:
  ChildResult Run(const std::vector<std::string>& args, const std::string& keys) const {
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
    options.input = keys;
    return RunChild(testsupport::BinPath("vorlix"), args, options);
  }

  TempDir dir_;
};

const std::string kQuestion = "Add Description as File_id.diz to Archive ? (y/N)";

// "y" moves the typed lines into the archive as FILE_ID.DIZ; the next run finds them there.
TEST(LocalDescriptionEndToEndTest, TypedDescriptionIsAddedToEachKindOfArchive) {
  struct Case {
    const char* upload;
    const char* packer;  // nullptr: the LZH fixture
  };
  const Case cases[] = {
      {"C:\\UP\\GAME.ZIP", "zip"},
      {"C:\\UP\\GAME.ARJ", "arj"},
      {"C:\\UP\\GAME.LZH", nullptr},
  };
  const std::vector<std::string> typed = {"Space Game v2.0", "Shoot the ~ aliens", "Enjoy"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload);
    Bbs bbs;
    std::string name = std::string(c.upload).substr(6);
    if (c.packer) {
      bbs.Pack(c.packer, name);
    } else {
      bbs.Write("c/UP/" + name, CaseFile("GAME.LZH"));
    }
    ChildResult r = bbs.Local(c.upload, Lines(typed) + "\ry");
    EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
    EXPECT_NE(r.out.find(kQuestion), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Adding File_id.diz...Done"), std::string::npos) << r.out;
    EXPECT_FALSE(bbs.DizLeft());
    if (c.packer) {
      EXPECT_EQ(bbs.HostDiz(c.packer, name), Lines(typed));
    }
    std::string dir = bbs.Read("c/DIRS/GAMES.DIR");
    EXPECT_NE(dir.find("  12-22-26  Space Game v2.0\r\n"
                       "                               | Shoot the ~ aliens\r\n"
                       "                               | Enjoy\r\n"),
              std::string::npos)
        << dir;

    // The description is now the archive's own: no entry screen, no question.
    r = bbs.Local(c.upload, "");
    EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
    EXPECT_EQ(r.out.find("VORLIX \xFE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("> Shoot the ~ aliens"), std::string::npos) << r.out;
  }
}

TEST(LocalDescriptionEndToEndTest, AnswersAndExits) {
  struct Case {
    const char* name;
    std::string keys;
    int exitCode;
    bool asked;
    std::string firstLine;  // the description in the DIR entry's first line
  };
  const Case cases[] = {
      // A typed description counts as found even when it stays out of the archive.
      {"n keeps the archive", "Typed line\r\rn", 100, true, "Typed line"},
      {"enter takes the default", "\r", 0, false, "No Description given"},
      {"imported", "%C:\\DESC.TXT\r", 0, false, "From the file"},
      {"ctrl-c", "Half\x03", 99, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bbs bbs;
    bbs.Pack("zip", "GAME.ZIP");
    bbs.Write("c/DESC.TXT", "From the file\r\nSecond line\r\n");
    std::string before = bbs.Read("c/UP/GAME.ZIP");
    ChildResult r = bbs.Local("C:\\UP\\GAME.ZIP", c.keys);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_EQ(r.out.find(kQuestion) != std::string::npos, c.asked) << r.out;
    EXPECT_EQ(bbs.Read("c/UP/GAME.ZIP"), before);
    EXPECT_FALSE(bbs.DizLeft());
    std::string dir = bbs.Read("c/DIRS/GAMES.DIR");
    if (c.firstLine.empty()) {
      EXPECT_EQ(dir, "");
    } else {
      EXPECT_NE(dir.find("  12-22-26  " + c.firstLine + "\r\n"), std::string::npos) << dir;
    }
  }
}

TEST(LocalDescriptionEndToEndTest, MissingImportFileShowsTheEntryAgain) {
  Bbs bbs;
  bbs.Pack("zip", "GAME.ZIP");
  ChildResult r = bbs.Local("C:\\UP\\GAME.ZIP", "%c:\\none.txt\r Second try\r\rn");
  EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
  EXPECT_NE(r.out.find("(5C:\\NONE.TXT) NOT found!\r\n"
                       "\xFE Unable to import Description - Press any Key to continue\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" 1>Second try"), std::string::npos) << r.out;
  EXPECT_NE(bbs.Read("c/DIRS/GAMES.DIR").find("  12-22-26  Second try\r\n"), std::string::npos);
}

// A PCBoard run on a text upload without markers: the caller's lines from the entry file are
// appended between markers, and the next run reads them back as the description.
TEST(LocalDescriptionEndToEndTest, CallerDescriptionIsAppendedToTextUpload) {
  Bbs bbs(true);
  bbs.Write("c/UP/UPLOAD.TXT", CaseFile("typed-before.TXT"));
  bbs.Write("c/UP/ENTRY", CaseFile("typed.ENTRY"));
  ChildResult r = bbs.Pcboard("C:\\UP\\UPLOAD.TXT");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\xFE Adding Desc typed by Caller as File_id.diz...Done\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(bbs.Read("c/UP/UPLOAD.TXT"), CaseFile("typed-after.TXT"));

  bbs.Write("c/UP/ENTRY", CaseFile("typed.ENTRY"));
  r = bbs.Pcboard("C:\\UP\\UPLOAD.TXT");
  EXPECT_EQ(r.exitCode, 100) << r.out << r.err;
  EXPECT_EQ(bbs.Read("c/UP/UPLOAD.TXT"), CaseFile("typed-after.TXT"));

  // Off in the configuration, the upload stays as it was.
  Bbs off;
  off.Write("c/UP/UPLOAD.TXT", CaseFile("typed-before.TXT"));
  off.Write("c/UP/ENTRY", CaseFile("typed.ENTRY"));
  r = off.Pcboard("C:\\UP\\UPLOAD.TXT");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(off.Read("c/UP/UPLOAD.TXT"), CaseFile("typed-before.TXT"));
}

}  // namespace
