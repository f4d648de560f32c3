// vorlix --check run as a child process in a sandbox BBS: what it reports on good and broken
// configurations, its exit code, and that it writes nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/sandbox_bbs.h"

namespace {

using testsupport::ChildResult;
using testsupport::Lines;

// The quiet configuration with the NFO list the sandbox has, lines changed by number and lines
// after 24 added: the bytes of a configuration file.
std::string Configuration(const std::map<int, std::string>& changed,
                          const std::vector<std::string>& after = {}) {
  std::vector<std::string> lines = testsupport::QuietConfiguration();
  lines[1] = "C:\\NFO.LST";
  for (const auto& [number, line] : changed) lines[size_t(number - 1)] = line;
  lines.insert(lines.end(), after.begin(), after.end());
  return Lines(lines);
}

// A sandbox whose configuration names only files that exist.
class Bbs : public testsupport::SandboxBbs {
 public:
  Bbs() {
    configuration = testsupport::QuietConfiguration();
    configuration[1] = "C:\\NFO.LST";
    configuration[7] = "C:\\ADS.LST";
    Write("c/NFO.LST", "BBS.NFO\r\n");
    Write("c/ADS.LST", "OTHERBBS.AD\r\n");
    Configure(configuration);
  }

  ChildResult Check(const std::vector<std::string>& env = {}) const {
    return Run({"--check", "C:\\VORLIX.CNF"}, {.env = env});
  }

  std::vector<std::string> configuration;
};

TEST(CheckConfigurationTest, AGoodConfigurationPassesAndNothingIsWritten) {
  Bbs bbs;
  auto before = bbs.Contents();
  ChildResult r = bbs.Check();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* expected : {
           "Configuration C:\\VORLIX.CNF\r\n\r\n",
           "  1 addFiles              \"NONE\"\r\n      off: nothing is added to archive "
           "uploads\r\n",
           "  7 ageLimit              \"0\"\r\n      off: no age test\r\n",
           "  8 advertListFile        \"C:\\ADS.LST\"\r\n      on: advert removal from ZIP "
           "uploads; "
           "file C:\\ADS.LST\r\n",
           " 25 integrityTest         (no such line: read as empty)\r\n      off:",
           "PCBOARD.DAT               \"D:\\PCB\\PCBOARD.DAT\" (from PCBDAT)\r\n",
           "caller log                \"D:\\PCB\\CALLER\" (node none)\r\n      does not exist yet: "
           "the first run creates it\r\n",
           "\r\nA run finds everything this configuration names.\r\n",
       }) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  EXPECT_EQ(bbs.Contents(), before);
  EXPECT_FALSE(bbs.Exists("d/PCB/CALLER"));
}

TEST(CheckConfigurationTest, BrokenConfigurationsAreReportedNeverCrash) {
  struct {
    const char* name;
    std::string bytes;  // empty name of bytes: no configuration file at all
    std::vector<std::string> reported;
  } const cases[] = {
      {"missing advert list",
       Configuration({{8, "C:\\NOADS.LST"}}),
       {"    ! C:\\NOADS.LST does not exist: a ZIP upload shows \"not found.\" and keeps its "
        "adverts\r\n",
        "\r\n1 problem found.\r\n"}},
      {"five lines",
       Lines({"NONE", "C:\\NFO.LST", "1", "YES", "YES"}),
       {"    ! only 5 of the 24 lines: the rest read as empty\r\n",
        "  7 ageLimit              (no such line: read as empty)\r\n    ! no number of days",
        "  8 advertListFile        (no such line: read as empty)\r\n    ! empty, which counts as "
        "on"}},
      {"empty", "", {"    ! only 0 of the 24 lines"}},
      {"line feeds only", "NONE\nC:\\NFO.LST\n1\n", {"    ! only 1 of the 24 lines"}},
      {"lines of 10,000 characters",
       Lines(std::vector<std::string>(30, std::string(10000, 'x'))),
       {"  2 nfoListFile           \"" + std::string(79, 'x') + "\"\r\n",
        "  3 statsStyle            \"xxx\"\r\n",
        " 29 colourInDescriptions  \"xxx\"\r\n    ! neither Y nor N: read as N\r\n"}},
      {"a scanner that is not there",
       Configuration({}, {"N", "no-such-scanner --no-summary %1"}),
       {"    ! no-such-scanner is not found: every upload fails as not scanned (exit code 112)"}},
      {"optional lines wrong",
       Configuration({}, {"maybe", "clamscan --no-summary", "100 MB", "C:\\WORK", "N"}),
       {" 25 integrityTest         \"may\"\r\n    ! Y or N wanted: every upload fails as "
        "configured wrongly (exit code 115)\r\n",
        "    ! no %1 for the upload", "    ! three whole numbers wanted",
        "    ! names a directory"}},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    bbs.Write("c/VORLIX.CNF", c.bytes);
    auto before = bbs.Contents();
    ChildResult r = bbs.Check();
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.out;
    for (const std::string& expected : c.reported) {
      EXPECT_NE(r.out.find(expected), std::string::npos) << c.name << ": " << expected << "\n"
                                                         << r.out;
    }
    EXPECT_EQ(bbs.Contents(), before) << c.name;
  }
}

TEST(CheckConfigurationTest, OptionalLinesAreShownWithWhatTheyTurnOn) {
  Bbs bbs;
  std::vector<std::string> lines = bbs.configuration;
  for (const char* extra : {"Y", "clamscan --no-summary %1", "100 1000 50", "C:\\DUPES.IDX", "y"}) {
    lines.push_back(extra);
  }
  bbs.Configure(lines);
  ChildResult r = bbs.Check();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* expected : {
           " 25 integrityTest         \"Y\"\r\n      on:",
           " 26 virusScanner          \"clamscan --no-summary %1\"\r\n      on:",
           "beyond 100 MB unpacked, 1000 members or 50 times its packed size fails",
           " 28 duplicateIndex        \"C:\\DUPES.IDX\"\r\n      on:",
           "does not exist yet: the first passing upload creates it",
           " 29 colourInDescriptions  \"y\"\r\n      on:",
       }) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
}

TEST(CheckConfigurationTest, BinaryFileShowsNoControlCharacter) {
  Bbs bbs;
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    if (i != 26) bytes += char(i);
  }
  bbs.Write("c/VORLIX.CNF", bytes + bytes + bytes);
  ChildResult r = bbs.Check();
  EXPECT_EQ(r.exitCode, 1);
  std::string text = r.out;
  std::erase(text, '\r');
  std::erase(text, '\n');
  for (char c : text) EXPECT_FALSE((unsigned char)c < 32 || c == 127) << int(c);
}

TEST(CheckConfigurationTest, TheFilesItLeadsToAreNamed) {
  struct {
    const char* name;
    std::vector<std::string> env;
    std::string setUp;  // a file written before the check, "" none
    const char* reported;
  } const cases[] = {
      {"no configuration file", {}, "", "Configuration C:\\NONE.CNF\r\n    ! no such file"},
      {"PCBDAT on no drive",
       {"PCBDAT=/srv/pcb"},
       "",
       "    ! PCBDAT /srv/pcb lies on no drive of DOS_DRIVES (map a drive for it)\r\n"},
      {"no PCBOARD.DAT",
       {"PCBDAT=D:\\NODE9"},
       "",
       "\"D:\\NODE9\\PCBOARD.DAT\" (from PCBDAT)\r\n    ! not found: every run ends with exit "
       "code 1"},
      {"caller log directory missing",
       {},
       "d/PCB/PCBOARD.DAT",
       "    ! its directory does not exist"},
      {"no command processor",
       {"COMSPEC=C:\\DOS\\COMMAND.COM"},
       "",
       "COMSPEC                   \"C:\\DOS\\COMMAND.COM\"\r\n    ! not found"},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    if (!c.setUp.empty()) {
      bbs.Write(c.setUp, testsupport::PcbDat(90, {{30, "D:\\NOLOGS\\CALLER"}, {90, "0"}}));
    }
    std::string config =
        std::string(c.name) == "no configuration file" ? "C:\\NONE.CNF" : "C:\\VORLIX.CNF";
    ChildResult r = bbs.Run({"--check", config}, {.env = c.env});
    EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.reported), std::string::npos) << c.name << "\n" << r.out;
  }
  // A host path on a drive is the DOS path it stands for.
  Bbs bbs;
  ChildResult r =
      bbs.Run({"--check", bbs.Path("c/VORLIX.CNF")}, {.env = {"PCBDAT=" + bbs.Path("d/PCB")}});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\"D:\\PCB\\PCBOARD.DAT\" (from PCBDAT)"), std::string::npos) << r.out;
}

}  // namespace
