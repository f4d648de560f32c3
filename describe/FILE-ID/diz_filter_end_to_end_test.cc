// The description filter and character translation in whole vorlix runs in a sandbox BBS: a
// real ZIP archive made by Debian's zip, our command processor and archivers.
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
  return testsupport::ReadFile(testsupport::SourcePath("tests/cases/describe/diz-filter/" + name));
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

// No statistics lines, no uploader line, no closing line: the entry is the description alone.
std::vector<std::string> Configuration(const std::string& filterMode) {
  return {"NONE",
          "NONE",
          "X",
          "NO",
          "NO",
          "",
          "0",
          "N",
          "N",
          "N",
          "NONE",
          "NONE",
          "C:\\VX\\DONTSHOW.TXT",
          filterMode,
          "Y",
          "NONE",
          "N",
          "N",
          "C:\\VX\\CHRTRANS.TXT",
          "N",
          "NONE",
          "N",
          "NONE",
          "N"};
}

// C: is the BBS (current directory C:\WORK, uploads in C:\UP), D: holds PCBoard's node files.
class Bbs {
 public:
  explicit Bbs(const std::string& filterMode) {
    for (const char* d : {"c/WORK", "c/UP", "c/VX", "d/PCB"}) fs::create_directories(dir_.Path(d));
    std::string dat;
    for (int n = 1; n <= 90; ++n) {
      dat += n == 30 ? "D:\\PCB\\CALLER" : n == 90 ? "0" : "LINE " + std::to_string(n);
      dat += "\r\n";
    }
    dir_.Write("d/PCB/PCBOARD.DAT", dat);
    dir_.Write("c/VORLIX.CNF", Lines(Configuration(filterMode)));
    dir_.Write("c/UP/ENTRY", "GAME.ZIP           1  12-22-26  What the caller typed\r\n");
  }

  ChildResult Run() const {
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
    return RunChild(testsupport::BinPath("vorlix"),
                    {"C:\\VORLIX.CNF", "C:\\UP\\GAME.ZIP", "C:\\UP\\ENTRY"}, options);
  }

  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  // The entry's first line up to the description: name, size to column 21, the date.
  std::string FirstLineStart() const {
    std::string size = std::to_string(fs::file_size(Path("c/UP/GAME.ZIP")));
    return "GAME.ZIP" + std::string(21 - 8 - size.size(), ' ') + size + "  12-22-26  ";
  }

  // Packs the members (name and bytes) with Debian's zip into c/UP/archive.
  void Zip(const std::string& archive,
           const std::vector<std::pair<std::string, std::string>>& members) const {
    std::vector<std::string> args = {"-q", "-X", Path("c/UP/" + archive)};
    for (const auto& [name, bytes] : members) {
      dir_.Write("members/" + name, bytes);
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

TEST(DizFilterEndToEndTest, FilteredAndTranslatedDescriptionReachesTheEntry) {
  struct Case {
    const char* mode;
    const char* shownMode;
    const char* entry;
    std::vector<std::string> log;
  } const cases[] = {
      {"Key",
       "KEY",
       "key.ENTRY",
       {" @ Diz [Key]: Call My BBS today!", " @ Diz [Key]: Visit XYZ BBS now for more"}},
      {"repl",
       "REPL",
       "replace.ENTRY",
       {" @ Diz [Repl]:  today!", " @ Diz [Repl]: Visit now for more"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Bbs bbs(c.mode);
    bbs.Zip("GAME.ZIP", {{"README.TXT", "Read me.\r\n"}, {"FILE_ID.DIZ", CaseFile("FILE_ID.DIZ")}});
    bbs.Write("c/VX/DONTSHOW.TXT", CaseFile("DONTSHOW.TXT"));
    bbs.Write("c/VX/CHRTRANS.TXT", CaseFile("CHRTRANS.TXT"));
    ChildResult r = bbs.Run();
    EXPECT_EQ(r.exitCode, 100) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(
        r.out.find("\xFE Searching File_id.diz for unwanted Lines [" + std::string(c.shownMode) +
                   "]...Done\r\n"
                   "\xFE Replacing Characters in Diz via ChrTrans...Done\r\n"),
        std::string::npos)
        << r.out;

    EXPECT_EQ(bbs.Read("c/UP/ENTRY"), bbs.FirstLineStart() + CaseFile(c.entry));

    std::string log = bbs.Read("d/PCB/CALLER");
    std::string hits;
    for (const std::string& text : c.log) hits += LogLine(text);
    EXPECT_NE(log.find(LogLine(" - File_id.diz FOUND") + hits + LogLine("\xFE Vorlix Job Done")),
              std::string::npos)
        << log;
  }
}

// Missing files switch the step off for the run: the description goes into the entry unchanged.
TEST(DizFilterEndToEndTest, MissingPatternFileAndTableAreReported) {
  Bbs bbs("K");
  bbs.Zip("GAME.ZIP", {{"FILE_ID.DIZ", "Call My BBS today!\r\nA game\r\n"}});
  ChildResult r = bbs.Run();
  EXPECT_EQ(r.exitCode, 100) << r.out;
  EXPECT_NE(r.out.find("\xFE Searching File_id.diz for unwanted Lines [K]..."
                       "C:\\VX\\DONTSHOW.TXT NOT FOUND\r\n"
                       "\xFE (C:\\VX\\CHRTRANS.TXT) NOT FOUND!\r\n"),
            std::string::npos)
      << r.out;
  std::string log = bbs.Read("d/PCB/CALLER");
  EXPECT_NE(log.find(LogLine(" - File_id.diz FOUND") +
                     LogLine("Error DontShow file not found (FILE-ID.INC)") +
                     LogLine("\xFE Vorlix Job Done")),
            std::string::npos)
      << log;
  EXPECT_EQ(bbs.Read("c/UP/ENTRY"), bbs.FirstLineStart() + "Call My BBS today!\r\n" +
                                        std::string(31, ' ') + "| A game\r\n");
}

}  // namespace
