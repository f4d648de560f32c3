// vorlix run as a child process in a sandbox BBS: its own drives, PCBOARD.DAT, configuration
// file and caller log, with COMSPEC naming our command processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/sandbox_bbs.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildResult;
using testsupport::Lines;
using testsupport::LogLine;
using testsupport::PcbDat;
using testsupport::QuietConfiguration;

const std::string kBanner = "\r\nVorlix v1.46 of (07.11.94) \xFE (C) The Vorlix Developers\r\n\r\n";
const std::string kWrongType = "Wrong File type. Errorlevel=255\r\n";

std::string CaseFile(const std::string& relative) {
  return testsupport::CaseFile("driver/" + relative);
}

// The caller's entry for the text upload, as PCBoard leaves it.
const std::string kEntry = "UPLOAD.TXT         21  12-22-26  A text upload\r\n";

// The standard sandbox BBS with the operator "THE SYSOP" in PCBOARD.DAT and a text upload.
class Bbs : public testsupport::SandboxBbs {
 public:
  Bbs() {
    Write("d/PCB/PCBOARD.DAT", PcbDat(90, {{2, "THE SYSOP"}, {30, "D:\\PCB\\CALLER"}, {90, "0"}}));
    Write("c/UP/UPLOAD.TXT", "Just a text upload.\r\n");
    Write("c/UP/ENTRY", kEntry);
  }

  ChildResult Run(const std::vector<std::string>& args, std::vector<std::string> env = {},
                  std::vector<std::string> unset = {}) const {
    return SandboxBbs::Run(args, {.env = env, .unset = unset});
  }

  // A PCBoard upload test of the text upload.
  ChildResult RunText(std::vector<std::string> env = {},
                      std::vector<std::string> unset = {}) const {
    return Run(Upload("C:\\UP\\UPLOAD.TXT"), env, unset);
  }

  // Every file in the sandbox, by its path inside it.
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Root())) {
      if (e.is_regular_file()) files.insert(fs::relative(e.path(), Root()).string());
    }
    return files;
  }
};

std::string StripEscapes(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

TEST(VorlixUsageTest, FewerThanThreeParametersShowTheUsageScreen) {
  Bbs bbs;
  const std::string expected = CaseFile("usage/screen.out");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"C:\\VORLIX.CNF"}, {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT"}}) {
    ChildResult r = bbs.Run(args);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, expected) << args.size() << " parameters";
  }
  // In colour the same text comes with colour changes; /mono in any case takes them away.
  ChildResult colour = bbs.Run({"C:\\VORLIX.CNF", "X"}, {"CLICOLOR_FORCE=1"});
  EXPECT_EQ(colour.exitCode, 255);
  EXPECT_NE(colour.out.find("\x1B["), std::string::npos);
  EXPECT_EQ(StripEscapes(colour.out), expected);
  ChildResult mono = bbs.Run({"/mono", "X"}, {"CLICOLOR_FORCE=1"});
  EXPECT_EQ(mono.exitCode, 255);
  EXPECT_EQ(mono.out, expected);  // not one colour change
  EXPECT_FALSE(bbs.Exists("d/PCB/CALLER1"));
}

using Members = std::vector<std::pair<std::string, std::string>>;

// Members (name and bytes, dated 7 November 1994 and 3 March 1993 in turn) packed by Debian's
// arj or zip into the sandbox, at its host path.
void Pack(const Bbs& bbs, const std::string& packer, const std::string& archive,
          const Members& members = {{"ONE.TXT", "one\r\n"}, {"TWO.TXT", "two\r\n"}}) {
  const char* dates[] = {"1994-11-07 12:00", "1993-03-03 12:00"};
  std::vector<testsupport::Member> dated;
  for (size_t i = 0; i < members.size(); ++i)
    dated.push_back({members[i].first, members[i].second, dates[i % 2]});
  bbs.Pack(packer, archive, dated);
}

// The kind shows in what the run does: the archive kinds are listed by their own archiver (a
// wrong one finds no members) and give the statistics line; a text upload gives none.
TEST(VorlixClassifyTest, KindIsTheFirstMarkFoundAnywhereInThePath) {
  struct {
    const char* upload;
    const char* hostFile;
    const char* packer;  // nullptr: a text file
    bool statsLine;
  } const cases[] = {
      {"C:\\UP.ARJ\\FILE.ZIP", "c/UP.ARJ/FILE.ZIP", "arj", true},
      {"C:\\X.ZIP\\FILE.TXT", "c/X.ZIP/FILE.TXT", "zip", true},
      {"C:\\UP\\FILE.A01", "c/UP/FILE.A01", "arj", true},
      {"c:\\up\\file.a29", "c/UP/FILE.A29", "arj", true},
      {"C:\\UP\\GAME.ZIP", "c/UP/GAME.ZIP", "zip", true},
      {"C:\\UP\\README.DOC", "c/UP/README.DOC", nullptr, false},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    if (c.packer) {
      fs::create_directories(fs::path(bbs.Path(c.hostFile)).parent_path());
      Pack(bbs, c.packer, c.hostFile);
    } else {
      bbs.Write(c.hostFile, "text\r\n");
    }
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", c.upload, "C:\\UP\\ENTRY"});
    EXPECT_EQ(r.exitCode, 0) << c.upload << r.out;
    const std::string log = bbs.Read("d/PCB/CALLER");
    ASSERT_GE(log.size(), 128u) << c.upload;
    EXPECT_EQ(log.substr(64, 6 + 12) == "       \xF9 Files: 2,", c.statsLine) << c.upload << log;
    EXPECT_NE(r.out.find("\xFE Checking for File_id.diz\r\n"), std::string::npos) << c.upload;
  }
}

TEST(VorlixClassifyTest, UnknownKindsEndBeforePcboardDatIsLookedFor) {
  Bbs bbs;
  for (const char* name : {"C:\\UP\\FILE.A30", "C:\\UP\\FILE.EXE", "C:\\UP\\ZIP", "c:\\up\\f.zi"}) {
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", name, "C:\\UP\\ENTRY"}, {"PCBDAT=D:\\NOWHERE"});
    EXPECT_EQ(r.exitCode, 255) << name;
    EXPECT_EQ(r.out, kBanner +
                         "\x07"
                         "ERROR: " +
                         upper + " is NO ZiP/aRJ/LZh/TXT/GiF File.\r\n" + kWrongType)
        << name;
  }
}

TEST(VorlixPcbDatTest, FoundWherePcbdatPoints) {
  struct {
    const char* value;  // nullptr: PCBDAT unset
    const char* datFile;
  } const cases[] = {
      {nullptr, "c/PCBOARD.DAT"},  // the root of the current drive
      {"D:\\PCB", "d/PCB/PCBOARD.DAT"},
      {"d:\\pcb\\", "d/PCB/PCBOARD.DAT"},
      {"D:\\PCB\\NODE7\\pcboard.dat", "d/PCB/NODE7/PCBOARD.DAT"},
      {"D:\\PCB\\NODE7\\PCBOARD.DAT.OLD", "d/PCB/NODE7/PCBOARD.DAT.OLD"},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    bbs.Write(c.datFile, PcbDat(90, {{30, "D:\\PCB\\FOUND"}, {90, "1"}}));
    ChildResult r =
        c.value ? bbs.RunText({std::string("PCBDAT=") + c.value}) : bbs.RunText({}, {"PCBDAT"});
    EXPECT_EQ(r.exitCode, 0) << c.datFile << r.out;
    EXPECT_TRUE(bbs.Exists("d/PCB/FOUND1")) << c.datFile;
  }
}

TEST(VorlixPcbDatTest, MissingFileEndsWithExitCodeOne) {
  Bbs bbs;
  ChildResult r = bbs.RunText({"PCBDAT=D:\\PCB\\NODE9"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner +
                       "\x07"
                       "FATAL ERROR: PCBOARD.DAT NOT found!\r\n\r\n"
                       "Make sure to set your PCBDAT enviroment variable\r\n"
                       "Example: SET PCBDAT=D:\\PCB\\NODE1\\PCBOARD.DAT\r\n\r\n"
                       "File not found. Errorlevel=1\r\n");
  EXPECT_FALSE(bbs.Exists("d/PCB/CALLER1"));
}

TEST(VorlixNodeTest, NodeNumberCompletesTheCallerLogPath) {
  struct {
    int datLines;
    const char* line90;
    const char* pcbnode;  // nullptr: unset
    const char* log;
  } const cases[] = {
      {90, "0", nullptr, "d/PCB/CALLER"},   {90, "1", nullptr, "d/PCB/CALLER1"},
      {40, "", nullptr, "d/PCB/CALLER1"},   {90, "0", "12345", "d/PCB/CALLER1234"},
      {90, "0 ", nullptr, "d/PCB/CALLER1"}, {90, "0", "", "d/PCB/CALLER"},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    bbs.Write("d/PCB/PCBOARD.DAT", PcbDat(c.datLines, {{30, "D:\\PCB\\CALLER"}, {90, c.line90}}));
    std::vector<std::string> env;
    if (c.pcbnode) env.push_back(std::string("PCBNODE=") + c.pcbnode);
    ChildResult r = bbs.RunText(env);
    EXPECT_EQ(r.exitCode, 0) << c.log;
    EXPECT_EQ(bbs.Read(c.log), LogLine("\xFE (Vorlix) Processing: UPLOAD.TXT") +
                                   LogLine(" - NO File_id.diz found") +
                                   LogLine("\xFE Vorlix Job Done"))
        << c.log;
  }
}

// PCBOARD.DAT with Unix line ends: each lone LF ends a line, so line 2 (the operator) and
// line 30 (the caller log) are read as they stand.
TEST(VorlixPcbDatTest, LineFeedLineEnds) {
  Bbs bbs;
  std::string dat = PcbDat(90, {{2, "THE SYSOP"}, {30, "D:\\PCB\\CALLER"}, {90, "0"}});
  std::erase(dat, '\r');
  bbs.Write("d/PCB/PCBOARD.DAT", dat);
  ChildResult r = bbs.RunText();
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(bbs.Read("d/PCB/CALLER"), CaseFile("text_upload/CALLER"));
  r = bbs.Run({"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\LOCAL.DIR", "/L"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(bbs.Read("c/UP/LOCAL.DIR").find("| Uploaded by: THE SYSOP\r\n"), std::string::npos)
      << bbs.Read("c/UP/LOCAL.DIR");
}

TEST(VorlixRunTest, TextUploadTestedByPcboard) {
  Bbs bbs;
  bbs.Write("d/PCB/CALLER", "PCBOARD'S OWN LINE\r\n");  // line 90 "0": no node number
  ChildResult r = bbs.RunText();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + CaseFile("text_upload/screen.out"));
  // PCBoard's short line is filled to a whole 64-byte record before ours.
  EXPECT_EQ(bbs.Read("d/PCB/CALLER"), "PCBOARD'S OWN LINE\r\n" + std::string(42, ' ') + "\r\n" +
                                          CaseFile("text_upload/CALLER"));
  EXPECT_EQ(r.err, "");
}

// PCBoard reads its log in 64-byte records from offset 0 and, after a shell, writes on from the
// last whole one: a partial record is filled to its 64 bytes before the run's lines, so none of
// them stands across a boundary or is overwritten, and no byte already there is lost.
TEST(VorlixRunTest, CallerLogLinesStartOnRecordBoundaries) {
  const std::string record = LogLine("PCBOARD'S OWN RECORD");
  struct {
    const char* what;
    std::string before;
    std::string filled;
  } const cases[] = {
      {"partial record of 7 bytes", "PARTIAL", "PARTIAL" + std::string(55, ' ') + "\r\n"},
      {"whole record", record, record},
      {"record and 63 bytes", record + record.substr(0, 63), record + record},
      {"Ctrl-Z after a record", record + "\x1A", record},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    bbs.Write("d/PCB/CALLER", c.before);
    ChildResult r = bbs.RunText();
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(bbs.Read("d/PCB/CALLER"), c.filled + CaseFile("text_upload/CALLER")) << c.what;
  }
}

// A whole PCBoard run of a ZIP upload: the caller log gets the processing line,
// the statistics line, the description line and the closing line, and the exit code
// tells whether FILE_ID.DIZ was found.
TEST(VorlixRunTest, ZipUploadExitCodeTellsWhetherADescriptionWasFound) {
  const std::string name = "GAMEFILE.ZIP";
  struct {
    const char* what;
    Members members;
    int exitCode;
    const char* log;
  } const cases[] = {
      {"with FILE_ID.DIZ",
       {{"FILE_ID.DIZ", "A fine game\r\n"}, {"GAME.EXE", "MZ game\r\n"}},
       100,
       "zip_upload/found.CALLER"},
      {"without",
       {{"GAME.EXE", "MZ game\r\n"}, {"GAME.DOC", "docs\r\n"}},
       0,
       "zip_upload/none.CALLER"},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    Pack(bbs, "zip", "c/UP/" + name, c.members);
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", "C:\\UP\\" + name, "C:\\UP\\ENTRY"}, {"TZ=UTC"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << r.out;
    EXPECT_EQ(bbs.Read("d/PCB/CALLER"), CaseFile(c.log)) << c.what;
    EXPECT_TRUE(r.out.ends_with("\xFE Vorlix Job Done\r\n")) << c.what << r.out;
  }
}

// "/MONO" counts in parameters 4 and 5 and takes effect before the banner is shown.
TEST(VorlixSwitchTest, MonoSwitchTakesTheColoursOffFromTheBannerOn) {
  const std::string shown = kBanner +
                            "\x07"
                            "ERROR: C:\\UP\\X.EXE is NO ZiP/aRJ/LZh/TXT/GiF File.\r\n" +
                            kWrongType;
  struct {
    std::vector<std::string> switches;
    bool mono;
  } const cases[] = {
      {{}, false},
      {{"/mono"}, true},
      {{"x", "/Mono"}, true},
      {{"x", "y", "/MONO"}, false},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    std::vector<std::string> args = {"C:\\VORLIX.CNF", "C:\\UP\\X.EXE", "C:\\UP\\ENTRY"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ChildResult r = bbs.Run(args, {"CLICOLOR_FORCE=1"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(StripEscapes(r.out), shown);
    // The banner's own colour (brown) and the grey of "|07" come only without the switch; the
    // white set after the banner is a plain colour change and stays.
    EXPECT_EQ(r.out.starts_with("\r\nVorlix v1.46"), c.mono) << r.out;
    EXPECT_EQ(r.out.find("\x1B[0;37;40m") == std::string::npos, c.mono) << r.out;
  }
}

TEST(VorlixRunTest, FileNameComesFromTheEndOfLongAndDeepPaths) {
  struct {
    std::string dir;  // below C:\UP
    std::string name;
  } const cases[] = {
      // longer than 50 characters in all
      {"VERY_LONG_DIRECTORY_NAME\\ANOTHER_LONG_DIRECTORY", "GAMENOTE.TXT"},
      // deeper than ten directories
      {"A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L", "NOTES.TXT"},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    std::string host = c.dir;
    for (char& ch : host) ch = ch == '\\' ? '/' : ch;
    bbs.Write("c/UP/" + host + "/" + c.name, "text\r\n");
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", "C:\\UP\\" + c.dir + "\\" + c.name, "C:\\UP\\ENTRY"},
                            {"PCBNODE=1"});
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_NE(r.out.find("\xFE Processing File: " + c.name + "\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(bbs.Read("d/PCB/CALLER1").substr(0, 64),
              LogLine("\xFE (Vorlix) Processing: " + c.name));
  }
}

TEST(VorlixRunTest, CallerLogPathIsCutToSixtyFourCharacters) {
  Bbs bbs;
  const std::string name(63, 'L');  // D:\PCB\ + 63 = 70 characters
  bbs.Write("d/PCB/PCBOARD.DAT", PcbDat(90, {{30, "D:\\PCB\\" + name}, {90, "0"}}));
  ChildResult r = bbs.RunText();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(bbs.Read("d/PCB/" + name.substr(0, 57)), CaseFile("text_upload/CALLER"));
  EXPECT_FALSE(bbs.Exists("d/PCB/" + name));
}

TEST(VorlixConfigurationTest, MissingFileEndsWithExitCode255) {
  Bbs bbs;
  ChildResult r = bbs.Run({"C:\\NOPE.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, kBanner +
                       "\x07"
                       "CONFIGURATION FILE NOT FOUND!\r\n");
  EXPECT_FALSE(bbs.Exists("d/PCB/CALLER"));
}

TEST(VorlixConfigurationTest, UploadedByLineOffInLocalRunsOnly) {
  const std::string replacing = "\xFE Replacing Uploaded by: String...";
  std::vector<std::string> lines = QuietConfiguration();
  lines[11] = "%n";  // an "Uploaded by" template
  lines[14] = "No";  // none in local runs
  for (bool local : {false, true}) {
    Bbs bbs;
    bbs.Write("c/VORLIX.CNF", Lines(lines));
    std::vector<std::string> args = {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY"};
    if (local) args.push_back("/L");
    ChildResult r = bbs.Run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find(replacing) != std::string::npos, !local) << r.out;
  }
}

// The line rules as a run shows them: "Uploaded by" and "Adding" steps appear on the screen,
// the statistics style puts a line into the caller log.
TEST(VorlixConfigurationTest, LineRulesAsTheRunShowsThem) {
  const std::string adding = "\xFE Adding File(s) to Archive...Done\r\n";
  const std::string uploadedBy = "\xFE Replacing Uploaded by: String...";
  auto with = [](int line, const std::string& value) {
    std::vector<std::string> lines = QuietConfiguration();
    lines[size_t(line - 1)] = value;
    return Lines(lines);
  };
  std::vector<std::string> short23 = QuietConfiguration();
  short23.pop_back();
  std::string lfOnly = Lines(QuietConfiguration());
  std::erase(lfOnly, '\r');
  struct {
    const char* what;
    std::string configuration;
    bool zip;
    bool adding, uploadedBy, statsLine;
  } const cases[] = {
      {"24 lines", Lines(QuietConfiguration()), true, false, false, true},
      {"23 lines", Lines(short23), true, false, false, true},
      {"line 1 none", with(1, "none"), true, false, false, true},
      {"line 1 a file", with(1, "extra.txt"), true, true, false, true},
      {"line 2 of 300", with(2, std::string(300, 'N')), true, false, false, true},
      {"line 3 off", with(3, "OFF"), true, false, false, false},
      {"line 12 none", with(12, "none"), false, false, false, false},
      {"line 12 a template", with(12, "%n"), false, false, true, false},
      // One long first line: every other setting is empty, which the NONE-test lets through.
      {"line feeds only", lfOnly, false, false, true, false},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    bbs.Write("c/VORLIX.CNF", c.configuration);
    std::string upload = "C:\\UP\\UPLOAD.TXT";
    if (c.zip) {
      Pack(bbs, "zip", "c/UP/GAME.ZIP");
      upload = "C:\\UP\\GAME.ZIP";
    }
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", upload, "C:\\UP\\ENTRY"});
    EXPECT_EQ(r.exitCode, 0) << c.what << r.out;
    EXPECT_EQ(r.out.find(adding) != std::string::npos, c.adding) << c.what << r.out;
    EXPECT_EQ(r.out.find(uploadedBy) != std::string::npos, c.uploadedBy) << c.what << r.out;
    EXPECT_EQ(bbs.Read("d/PCB/CALLER").find("\xF9 Files: 2,") != std::string::npos, c.statsLine)
        << c.what;
  }
}

TEST(VorlixSwitchTest, OnlyWholeSwitchesInParametersFourAndFive) {
  const std::string local = "\xFE LOCAL Upload in C:\\UP\\ENTRY\r\n";
  const std::string automatic = "\xFE AutoMode enabled - No Prompts will be displayed\r\n";
  struct {
    std::vector<std::string> switches;
    bool local, automatic;
  } const cases[] = {
      {{"/local"}, true, false},  {{"/L"}, true, false},      {{"/LOC"}, false, false},
      {{"-L"}, false, false},     {{"x", "/a"}, false, true}, {{"x", "y", "/A"}, false, false},
      {{"/A", "/l"}, true, true}, {{"/AUTO"}, false, false},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    std::vector<std::string> args = {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    ChildResult r = bbs.Run(args);
    EXPECT_EQ(r.exitCode, 0) << c.switches.back();
    EXPECT_EQ(r.out.find(local) != std::string::npos, c.local) << c.switches.back();
    EXPECT_EQ(r.out.find(automatic) != std::string::npos, c.automatic) << c.switches.back();
  }
}

// A local run copies the DIR file to \vx.bak in the root of the current drive first; a DIR file
// that does not exist yet has nothing to back up, and a PCBoard run backs up nothing.
TEST(VorlixSwitchTest, LocalRunBacksUpAnExistingDirFile) {
  struct {
    const char* dirFile;
    bool local;
    bool backup;
  } const cases[] = {
      {"C:\\UP\\ENTRY", true, true},
      {"C:\\UP\\NEW.DIR", true, false},
      {"C:\\UP\\ENTRY", false, false},
  };
  for (const auto& c : cases) {
    Bbs bbs;
    std::vector<std::string> args = {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", c.dirFile};
    if (c.local) args.push_back("/L");
    ChildResult r = bbs.Run(args);
    EXPECT_EQ(r.exitCode, 0) << c.dirFile << r.out;
    ASSERT_EQ(bbs.Exists("c/vx.bak"), c.backup) << c.dirFile << c.local;
    if (c.backup) {
      EXPECT_EQ(bbs.Read("c/vx.bak"), kEntry);
    }
  }
}

TEST(VorlixSafeNameTest, RefusesPathsThatWouldChangeACommandLine) {
  struct {
    std::string upload, third;
    std::string shown;  // the refused path as the line shows it
  } const cases[] = {
      {"C:\\UP\\MY GAME.TXT", "C:\\UP\\ENTRY", "C:\\UP\\MY GAME.TXT"},
      {"C:\\UP\\A>B.TXT", "C:\\UP\\ENTRY", "C:\\UP\\A>B.TXT"},
      {"C:\\UP\\A<B.TXT", "C:\\UP\\ENTRY", "C:\\UP\\A<B.TXT"},
      {"C:\\UP\\A|B.TXT", "C:\\UP\\ENTRY", "C:\\UP\\A|B.TXT"},
      {"C:\\UP\\A\"B.TXT", "C:\\UP\\ENTRY", "C:\\UP\\A\"B.TXT"},
      {"C:\\UP\\A\tB.TXT", "C:\\UP\\ENTRY", "C:\\UP\\A?B.TXT"},
      {"C:\\UP\\UPLOAD.TXT", "c:\\up\\dir >c:\\x", "C:\\UP\\DIR >C:\\X"},
      {"C:\\UP\\UPLOAD.TXT", "c:\\up\\dir|del", "C:\\UP\\DIR|DEL"},
      {"C:\\UP\\*.TXT", "C:\\UP\\ENTRY", "C:\\UP\\*.TXT"},
      {"C:\\UP\\UP?OAD.TXT", "C:\\UP\\ENTRY", "C:\\UP\\UP?OAD.TXT"},
      {"C:\\UP\\UPLOAD.TXT", "C:\\UP\\EN*", "C:\\UP\\EN*"},
  };
  for (const auto& c : cases) {
    for (bool local : {false, true}) {
      Bbs bbs;
      const std::set<std::string> before = bbs.Files();
      std::vector<std::string> args = {"C:\\VORLIX.CNF", c.upload, c.third};
      if (local) args.push_back("/L");
      ChildResult r = bbs.Run(args);
      EXPECT_EQ(r.exitCode, 255) << c.shown;
      EXPECT_EQ(r.out, kBanner +
                           "\x07"
                           "ERROR: " +
                           c.shown + " holds characters that a DOS file name cannot hold.\r\n" +
                           kWrongType)
          << c.shown;
      EXPECT_EQ(bbs.Files(), before) << c.shown;
    }
  }
}

// The name part must be a DOS name: the DIR entry's name column holds 12 characters and the
// archivers' command lines take DOS names. Directories may be named as the host likes.
TEST(VorlixSafeNameTest, NamesADosNameCannotBeAreRefused) {
  struct {
    const char* upload;
    bool refused;
  } const cases[] = {
      {"C:\\UP\\ABCDEFGHI.TXT", true},  // nine characters
      {"C:\\UP\\GAME.TXTX", true},      // four after the dot
      {"C:\\UP\\GAME.ARJ.TXT", true},   // a second dot
      {"C:\\UP\\.TXT", true},           // no name before the dot
      {"C:\\UP\\ABCDEFGH.TXT", false},
      {"C:\\LONG.DIRECTORY.TXT\\README", false},  // no extension at all
      {"C:\\UP.TXT\\README.", false},             // a dot and nothing after it
  };
  for (const auto& c : cases) {
    Bbs bbs;
    std::string host = "c/" + std::string(c.upload + 3);
    std::replace(host.begin(), host.end(), '\\', '/');
    if (host.ends_with(".")) host.pop_back();  // README. is the file README
    bbs.Write(host, "Just a text upload.\r\n");
    const std::set<std::string> before = bbs.Files();
    ChildResult r = bbs.Run({"C:\\VORLIX.CNF", c.upload, "C:\\UP\\ENTRY"});
    if (c.refused) {
      EXPECT_EQ(r.exitCode, 255) << c.upload;
      EXPECT_EQ(r.out, kBanner + "\x07" + "ERROR: " + c.upload +
                           " is not a DOS file name (at most 8 characters, a dot and 3 more).\r\n" +
                           kWrongType)
          << c.upload;
      EXPECT_EQ(bbs.Files(), before) << c.upload;
    } else {
      EXPECT_EQ(r.exitCode, 0) << c.upload << r.out;
      EXPECT_TRUE(bbs.Exists("d/PCB/CALLER")) << c.upload;
    }
  }
}

// DOS cuts a command tail at 126 characters. A ZIP upload whose path is 110 characters long
// would cut "FILE_ID.DIZ" off the extraction command, and PKUNZIP would then unpack every member
// with overwrite into the BBS's working directory; a listing another run left there would be
// read as this upload's. Such a path is refused before any command runs: the sandbox is left
// byte for byte as it was.
TEST(VorlixSafeNameTest, APathThatWouldCutACommandLineIsRefused) {
  for (size_t length : {size_t(94), size_t(110), size_t(111)}) {
    SCOPED_TRACE(length);
    Bbs bbs;
    std::string dir = "UP\\" + std::string(length - 3 - 3 - 9, 'D');
    std::string upload = "C:\\" + dir + "\\GAME.ZIP";
    ASSERT_EQ(upload.size(), length);
    std::string hostDir = "c/UP/" + std::string(length - 3 - 3 - 9, 'D');
    fs::create_directories(bbs.Path(hostDir));
    bbs.Pack("zip", hostDir + "/GAME.ZIP",
             {{"FILE_ID.DIZ", "A game\r\n"},
              {"PCBOARD.DAT", "overwritten"},
              {"VORLIX.CNF", "overwritten"},
              {"EVIL.EXE", "dropped"}});
    bbs.Write("c/WORK/PCBOARD.DAT", "the board's own");
    bbs.Write("c/WORK/VORLIX.CNF", "the board's own");
    bbs.Write("c/WORK/$VXVIEW.TMP", "left by a run that stopped early");
    const std::map<std::string, std::string> before = bbs.Contents();
    ChildResult r = bbs.Run(Bbs::Upload(upload));
    const std::map<std::string, std::string> after = bbs.Contents();
    if (length == 94) {
      // The longest that the extraction row takes whole: the run goes on.
      EXPECT_EQ(r.exitCode, 100) << r.out;
      continue;
    }
    EXPECT_EQ(r.exitCode, 255) << r.out;
    EXPECT_EQ(r.out, kBanner + "\x07" + "ERROR: " + upload +
                         " is too long for the archivers' command lines.\r\n" + kWrongType);
    EXPECT_EQ(after, before);
  }
}

// In a local run the DIR file's path goes into the backup copy's command line: one that would
// cut it is refused the same way, naming that path.
TEST(VorlixSafeNameTest, ADirFilePathThatWouldCutTheBackupIsRefused) {
  Bbs bbs;
  const std::string dir = "C:\\FILES\\" + std::string(100, 'D');
  bbs.Write("c/FILES/" + std::string(100, 'D') + "/DIR1", "");
  const std::set<std::string> before = bbs.Files();
  ChildResult r = bbs.Run({"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", dir + "\\DIR1", "/L"});
  EXPECT_EQ(r.exitCode, 255) << r.out;
  EXPECT_EQ(r.out, kBanner + "\x07" + "ERROR: " + dir +
                       "\\DIR1 is too long for the archivers' command lines.\r\n" + kWrongType);
  EXPECT_EQ(bbs.Files(), before);
}

// A text upload and the DIR or entry file are opened through the text layer, which keeps 79
// characters of a name: a longer path is refused, never cut to the name of another file. The
// board's file at the cut name and the long-named file keep their bytes.
TEST(VorlixSafeNameTest, APathTheTextLayerWouldCutIsRefused) {
  struct Case {
    const char* what;
    std::string dir;      // under C:\FILES
    std::string name;     // the file the parameter names
    std::string cutName;  // what its path's first 79 characters name
    bool asUpload;
    bool local;
  };
  const std::vector<Case> cases = {
      {"DIR file", std::string(60, 'D'), "DIR1ABCDEFGH", "DIR1ABCDE", false, true},
      {"entry file", std::string(60, 'D'), "ENTRYABCDEFG", "ENTRYABCD", false, false},
      {"text upload", std::string(66, 'D'), "NEWS.TXT", "NEW", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bbs bbs;
    const std::string path = "C:\\FILES\\" + c.dir + "\\" + c.name;
    ASSERT_GT(path.size(), 79u);
    ASSERT_EQ(path.substr(0, 79), "C:\\FILES\\" + c.dir + "\\" + c.cutName);
    bbs.Write("c/UP/UPLOAD.TXT", "an upload\r\n");
    bbs.Write("c/FILES/" + c.dir + "/" + c.name, "the long-named file\r\n");
    bbs.Write("c/FILES/" + c.dir + "/" + c.cutName, "the board's other file\r\n");
    std::vector<std::string> args = {"C:\\VORLIX.CNF", c.asUpload ? path : "C:\\UP\\UPLOAD.TXT",
                                     c.asUpload ? "C:\\UP\\ENTRY" : path};
    if (c.local) args.push_back("/L");
    const std::map<std::string, std::string> before = bbs.Contents();
    ChildResult r = bbs.Run(args);
    const std::map<std::string, std::string> after = bbs.Contents();
    EXPECT_EQ(r.exitCode, 255) << r.out;
    EXPECT_EQ(r.out, kBanner + "\x07" + "ERROR: " + path +
                         " is too long for a DOS path (at most 79 characters).\r\n" + kWrongType);
    EXPECT_EQ(after, before);
  }
}

TEST(VorlixSafeNameTest, HostPathWithABlankIsRefused) {
  Bbs bbs;
  bbs.Write("c/UP/my game.txt", "text\r\n");
  ChildResult r = bbs.Run({"C:\\VORLIX.CNF", bbs.Path("c/UP/my game.txt"), "C:\\UP\\ENTRY"});
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_NE(r.out.find("ERROR: C:\\UP\\MY GAME.TXT holds characters"), std::string::npos) << r.out;
  EXPECT_FALSE(bbs.Exists("d/PCB/CALLER"));
}

// Bad input ends with one of the run's exit codes or a run-time error report. The drives map
// only the sandbox, so the one place outside it that a run could write is the error report
// beside the program, which must stay as it was.
std::string ReportBesideProgram() {
  return (fs::path(testsupport::BinPath("vorlix")).parent_path() / "VORLIX.ERR").string();
}

void ExpectContainedEnd(const ChildResult& r, const std::string& reportBefore,
                        const std::string& what) {
  const std::set<int> codes = {0, 1, 99, 100, 200, 255};
  bool reported = r.out.find("Runtime error") != std::string::npos;
  EXPECT_TRUE(codes.count(r.exitCode) == 1 || reported) << what << ": " << r.exitCode << r.out;
  std::string report = testsupport::PathExists(ReportBesideProgram())
                           ? testsupport::ReadFile(ReportBesideProgram())
                           : "";
  EXPECT_EQ(report, reportBefore) << what;
}

TEST(VorlixBadInputTest, JunkConfigurationLongNodeFileLinesAndLongParameters) {
  const std::string reportBefore = testsupport::PathExists(ReportBesideProgram())
                                       ? testsupport::ReadFile(ReportBesideProgram())
                                       : "";
  std::string junk;
  unsigned seed = 4;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk += char(seed >> 16);
  }
  {
    Bbs bbs;
    bbs.Write("c/VORLIX.CNF", junk);
    ChildResult r = bbs.RunText({"PCBNODE=1"});
    ExpectContainedEnd(r, reportBefore, "junk configuration");
  }
  {
    Bbs bbs;
    std::map<int, std::string> lines;
    for (int n = 1; n <= 90; ++n) lines[n] = std::string(255, char('A' + n % 26));
    lines[30] = "D:\\PCB\\" + std::string(248, 'X');
    bbs.Write("d/PCB/PCBOARD.DAT", PcbDat(90, lines));
    ChildResult r = bbs.RunText();
    ExpectContainedEnd(r, reportBefore, "255-character lines");
    EXPECT_EQ(r.exitCode, 0);
    // Line 30 cut to 79 leaves no room for the node number; the device keeps 64 characters.
    EXPECT_EQ(bbs.Read("d/PCB/" + std::string(57, 'X')), CaseFile("text_upload/CALLER"));
  }
  {
    Bbs bbs;
    const std::string very = std::string(290, 'P');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"C:\\" + very + ".CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY"},
          {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT\\" + very, "C:\\UP\\ENTRY"},
          {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\" + very, "/L"},
          {"C:\\VORLIX.CNF", "C:\\UP\\UPLOAD.TXT", "C:\\UP\\ENTRY", very, very, very}}) {
      ChildResult r = bbs.Run(args);
      ExpectContainedEnd(r, reportBefore, "300-character parameters");
    }
  }
}

}  // namespace
