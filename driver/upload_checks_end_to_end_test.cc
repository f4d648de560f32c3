// Whole vorlix runs with the upload checks of configuration lines 25 to 28: the unpacking
// limits, the virus scanner (Debian's ClamAV with a signature database made here), the
// duplicate index, their order, and lines that cannot be understood.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/sandbox_bbs.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildOptions;
using testsupport::ChildResult;
using testsupport::LogLine;
using testsupport::Member;
using testsupport::RunChild;

const std::string kEntry = "GAME.ZIP         1234  12-22-26  Uploaded game\r\n";
const std::string kDirFile = "OLD.ZIP          1000  12-01-26  An older upload\r\n";
const std::string kHarmless = "VORLIX HARMLESS TEST FILE FOR THE SCANNER\r\n";

std::string Notice(const std::string& name) {
  return testsupport::CaseFile("driver/upload-checks/" + name);
}

std::string Sha256(const std::string& path) {
  ChildResult r = RunChild("/usr/bin/sha256sum", {path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out.substr(0, 64);
}

class Board : public testsupport::SandboxBbs {
 public:
  Board() {
    Write("c/UP/ENTRY", kEntry);
    Write("c/DIRS/GAMES", kDirFile);
  }

  // The quiet 24 lines, then lines 25 to 28.
  void Checks(const std::string& integrity, const std::string& scanner, const std::string& limits,
              const std::string& index) const {
    std::vector<std::string> lines = testsupport::QuietConfiguration();
    lines.insert(lines.end(), {integrity, scanner, limits, index});
    Configure(lines);
  }

  ChildResult Pcboard(const std::string& upload) const {
    return Run(Upload(upload), {.faketime = testsupport::kSandboxTime});
  }
  ChildResult Local(const std::string& upload) const {
    return Run({"C:\\VORLIX.CNF", upload, "C:\\DIRS\\GAMES", "/L"},
               {.faketime = testsupport::kSandboxTime});
  }

  std::string Log() const { return Exists("d/PCB/CALLER") ? Read("d/PCB/CALLER") : ""; }

  // Makes the scanner's signature database: the MD5 signature of the harmless test file.
  std::string SignatureDatabase() const {
    Write("sig/TEST.TXT", kHarmless);
    ChildOptions options;
    options.cwd = Path("sig");
    ChildResult r = RunChild("/usr/bin/sigtool", {"--md5", "TEST.TXT"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string line = r.out.substr(0, r.out.find('\n'));
    Write("sig/vorlix.hdb", line.substr(0, line.rfind(':') + 1) + "Vorlix.Test.Sample\n");
    return Path("sig/vorlix.hdb");
  }

  // Forgets the last run's results, keeping the index.
  void Reset() const {
    for (const char* f : {"d/PCB/CALLER", "c/WORK/pcbfail.txt", "c/WORK/pcbpass.txt"})
      fs::remove(Path(f));
    Write("c/UP/ENTRY", kEntry);
    Write("c/DIRS/GAMES", kDirFile);
  }
};

// A failed check, in a PCBoard run and in a local run: the exit code, pcbfail.txt byte for byte
// (PCBoard only; only that it is there when no notice is named), the caller log's two lines,
// nothing else written or changed.
void ExpectFailure(const Board& board, const std::string& upload, int exitCode,
                   const std::string& notice, const std::string& logLine,
                   const std::string& consoleLine) {
  const std::string name = upload.substr(upload.rfind('\\') + 1);
  const std::string processing = LogLine("\xFE (Vorlix) Processing: " + name);
  for (bool local : {false, true}) {
    board.Reset();
    std::string before = board.Read("c/UP/" + name);
    ChildResult r = local ? board.Local(upload) : board.Pcboard(upload);
    SCOPED_TRACE((local ? "local " : "PCBoard ") + upload + "\n" + r.out);
    EXPECT_EQ(r.exitCode, exitCode);
    EXPECT_NE(r.out.find("\r\n  " + consoleLine + "\r\n"), std::string::npos);
    EXPECT_EQ(board.Log(), processing + LogLine(logLine));
    EXPECT_EQ(board.Read("c/UP/" + name), before);
    EXPECT_EQ(board.Read("c/UP/ENTRY"), kEntry);
    EXPECT_EQ(board.Read("c/DIRS/GAMES"), kDirFile);
    EXPECT_FALSE(board.Exists("c/WORK/pcbpass.txt"));
    EXPECT_FALSE(board.Exists("c/WORK/$VXVIEW.TMP"));
    if (local) {
      EXPECT_FALSE(board.Exists("c/WORK/pcbfail.txt"));
      EXPECT_NE(r.out.find("  No entry written to C:\\DIRS\\GAMES\r\n"), std::string::npos);
    } else if (notice.empty()) {
      EXPECT_TRUE(board.Exists("c/WORK/pcbfail.txt"));
    } else {
      EXPECT_EQ(board.Read("c/WORK/pcbfail.txt"), Notice(notice));
    }
  }
}

// The upload's bytes with one byte changed: the first one of marker, or the one at an offset.
void Damage(const Board& board, const std::string& path, const std::string& marker,
            size_t offset = 0, unsigned char mask = 0x01) {
  std::string bytes = board.Read(path);
  size_t at = marker.empty() ? offset : bytes.find(marker);
  ASSERT_LT(at, bytes.size()) << path;
  bytes[at] = char(bytes[at] ^ mask);
  board.Write(path, bytes);
}

// A refused PCBoard run whose console shows the line.
void ExpectRefusedShowing(const Board& board, const std::string& upload, int exitCode,
                          const std::string& consoleLine) {
  board.Reset();
  ChildResult r = board.Pcboard(upload);
  EXPECT_EQ(r.exitCode, exitCode) << r.out;
  EXPECT_NE(r.out.find("  " + consoleLine + "\r\n"), std::string::npos) << r.out;
}

void ExpectPass(const Board& board, const std::string& upload) {
  board.Reset();
  ChildResult r = board.Pcboard(upload);
  // 100 when the upload holds a description.
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 100) << upload << "\n" << r.out;
  EXPECT_TRUE(board.Exists("c/WORK/pcbpass.txt")) << upload;
  EXPECT_FALSE(board.Exists("c/WORK/pcbfail.txt")) << upload;
  EXPECT_NE(board.Log().find("\xFE Vorlix Job Done"), std::string::npos) << upload;
}

TEST(UploadChecksTest, LinesThatAreOffRunAsTwentyFourLines) {
  // Each run on a board of its own: the outputs and every file written must be the same.
  auto runOn = [](const std::vector<std::string>& extra, bool local) {
    Board board;
    board.Pack("zip", "c/UP/GAME.ZIP",
               {{"FILE_ID.DIZ", "A game\r\n", "1994-11-07 12:00"},
                {"README.TXT", "Read me\r\n", "1993-02-01 10:00"}});
    std::vector<std::string> lines = testsupport::QuietConfiguration();
    lines.insert(lines.end(), extra.begin(), extra.end());
    board.Configure(lines);
    ChildResult r = local ? board.Local("C:\\UP\\GAME.ZIP") : board.Pcboard("C:\\UP\\GAME.ZIP");
    std::string files;
    for (const char* f : {"d/PCB/CALLER", "c/UP/ENTRY", "c/DIRS/GAMES", "c/WORK/pcbpass.txt"})
      files += std::string(f) + ":" + (board.Exists(f) ? board.Read(f) : "(none)") + "\n";
    return std::to_string(r.exitCode) + "\n" + r.out + files;
  };
  for (bool local : {false, true}) {
    const std::string classic = runOn({}, local);
    EXPECT_NE(classic.find("\xFE Vorlix Job Done"), std::string::npos) << classic;
    // 24 lines take none of the checks.
    for (const char* step : {"Unpacking Limits", "Archive Integrity", "Scanning for Viruses",
                             "Checking for Duplicates"})
      EXPECT_EQ(classic.find(step), std::string::npos) << step << "\n" << classic;
    EXPECT_EQ(runOn({"N", "NONE", "none", ""}, local), classic);
    EXPECT_EQ(runOn({"", "", "", ""}, local), classic);
  }
}

TEST(UploadChecksTest, UnpackingLimits) {
  Board board;
  fs::copy_file(ARCHIVE_BOMB, board.Path("c/UP/BOMB.ZIP"));
  board.Pack("zip", "c/UP/GAME.ZIP",
             {{"A.TXT", "one\r\n"}, {"B.TXT", "two\r\n"}, {"C.TXT", "three\r\n"}});
  board.Pack("arj", "c/UP/GAME.ARJ",
             {{"A.TXT", "one\r\n"}, {"B.TXT", "two\r\n"}, {"C.TXT", "three\r\n"}});
  board.Write("c/UP/GAME.LZH", testsupport::CaseFile("inspect/lzh-listing/GAME.LZH"));
  board.Write("c/UP/JUNK.ZIP", std::string(4096, '\x5A'));

  board.Checks("", "", "100 10000 1000", "");
  // 1 GB in 1 MB: refused from the listing, nothing unpacked (the work directory stays empty).
  ExpectFailure(board, "C:\\UP\\BOMB.ZIP", 113, "bomb-size.txt",
                " - ARCHIVE BOMB: 1024 MB unpacked, the limit is 100 MB",
                "1024 MB unpacked, the limit is 100 MB");
  EXPECT_EQ(fs::file_size(board.Path("c/UP/BOMB.ZIP")), fs::file_size(ARCHIVE_BOMB));
  for (const auto& e : fs::directory_iterator(board.Path("c/WORK")))
    EXPECT_EQ(e.path().filename(), "pcbfail.txt");
  for (const char* upload : {"C:\\UP\\GAME.ZIP", "C:\\UP\\GAME.ARJ", "C:\\UP\\GAME.LZH"})
    ExpectPass(board, upload);
  // A ratio far beyond what deflate can reach: the bomb is still below 1100 to 1.
  board.Checks("", "", "0 0 1100", "");
  ExpectPass(board, "C:\\UP\\BOMB.ZIP");

  // The member count from each archiver's listing.
  board.Checks("", "", "0 2 0", "");
  for (const char* upload : {"C:\\UP\\GAME.ZIP", "C:\\UP\\GAME.ARJ", "C:\\UP\\GAME.LZH"}) {
    ExpectFailure(board, upload, 113, "bomb-members.txt",
                  " - ARCHIVE BOMB: Holds 3 files, the limit is 2",
                  "Holds 3 files, the limit is 2");
  }
  // No listing, no figures: the upload is not taken unmeasured.
  board.Checks("", "", "100 10000 1000", "");
  ExpectRefusedShowing(board, "C:\\UP\\JUNK.ZIP", 113, "Its listing gives no sizes to check");
}

TEST(UploadChecksTest, IntegrityTest) {
  Board board;
  const std::string readme = [] {
    std::string text;
    for (int i = 1; i <= 2000; ++i) text += std::to_string(i) + "\r\n";
    return text;
  }();
  board.Checks("Y", "", "", "");
  struct Case {
    std::string name, upload;
    std::string fault;  // empty: sound
    std::string notice{};
  } const cases[] = {
      {"sound zip", "GAME.ZIP", ""},
      {"a flipped byte in stored data", "GAME.ZIP", "TEST.TXT: CRC error", "damaged-crc.txt"},
      {"a wrong CRC in the headers", "GAME.ZIP", "TEST.TXT: CRC error"},
      // The first block's type made the reserved one.
      {"deflated data that cannot be unpacked", "GAME.ZIP", "README.TXT: damaged data"},
      {"a cut end", "GAME.ZIP", "PKUNZIP: (E3) Error in ZIP file GAME.ZIP: not a ZIP file",
       "not-a-zip.txt"},
      {"no archive at all", "GAME.ZIP", "PKUNZIP: (E3) Error in ZIP file GAME.ZIP: not a ZIP file"},
      {"an encrypted member", "GAME.ZIP", "TEST.TXT: encrypted, can't be tested"},
      {"sound arj", "GAME.ARJ", ""},
      {"arj: a flipped byte", "GAME.ARJ", "TEST.TXT: damaged data"},
      {"arj: a cut end", "GAME.ARJ", "GAME.ARJ is not an ARJ archive: damaged header"},
      {"sound lzh", "GAME.LZH", ""},
      {"lzh: a flipped byte", "GAME.LZH", "README.TXT: CRC error"},
      {"lzh: a cut end", "GAME.LZH", "GAME.LZH is not an LZH archive: damaged header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "c/UP/" + c.upload;
    fs::remove(board.Path(path));
    if (c.upload == "GAME.LZH") {
      board.Write(path, testsupport::CaseFile("inspect/lzh-listing/GAME.LZH"));
    } else if (c.name == "a wrong CRC in the headers") {
      board.Pack("zip", path, {{"TEST.TXT", kHarmless}}, {"-0"});
    } else if (c.name == "deflated data that cannot be unpacked") {
      board.Pack("zip", path, {{"README.TXT", readme}});
    } else if (c.name == "an encrypted member") {
      board.Pack("zip", path, {{"TEST.TXT", kHarmless}}, {"-P", "secret"});
    } else {
      board.Pack(c.upload == "GAME.ARJ" ? "arj" : "zip", path,
                 {{"TEST.TXT", kHarmless}, {"B.TXT", "two\r\n"}},
                 c.upload == "GAME.ARJ" ? std::vector<std::string>{"-m0"}
                                        : std::vector<std::string>{"-0"});
    }
    const size_t size = fs::file_size(board.Path(path));
    if (c.name.find("a flipped byte") != std::string::npos) {
      if (c.upload == "GAME.LZH") {
        Damage(board, path, "", size / 2, 0x55);
      } else {
        Damage(board, path, "HARMLESS");
      }
    } else if (c.name == "a wrong CRC in the headers") {
      std::string bytes = board.Read(path);
      bytes[bytes.find("PK\x03\x04") + 14] ^= 1;
      bytes[bytes.find("PK\x01\x02") + 16] ^= 1;
      board.Write(path, bytes);
    } else if (c.name == "deflated data that cannot be unpacked") {
      Damage(board, path, "", 30 + std::string("README.TXT").size(), 0x02);
    } else if (c.name.find("a cut end") != std::string::npos) {
      board.Write(path, board.Read(path).substr(0, c.upload == "GAME.ZIP" ? size / 2 : size - 40));
    } else if (c.name == "no archive at all") {
      board.Write(path, std::string(4096, '\x5A'));
    }
    if (c.fault.empty()) {
      ExpectPass(board, "C:\\UP\\" + c.upload);
    } else {
      ExpectFailure(board, "C:\\UP\\" + c.upload, 110, c.notice, " - DAMAGED: " + c.fault, c.fault);
    }
    // The test writes nothing where it runs, and its output is gone.
    EXPECT_FALSE(board.Exists("c/WORK/$VXTEST.TMP"));
    EXPECT_FALSE(board.Exists("c/WORK/TEST.TXT"));
  }

  // Of a multi-volume ARJ the first volume is tested; a later one, which begins inside a
  // member, cannot be and is taken untested.
  std::string random;
  for (int i = 0; i < 150000; ++i) random += char((i * 7919 + i / 13) % 251);
  board.Pack("arj", "c/UP/PARTS.ARJ", {{"BIG.BIN", random}}, {"-v100K", "-m0"});
  ASSERT_TRUE(board.Exists("c/UP/PARTS.A01"));
  ExpectPass(board, "C:\\UP\\PARTS.ARJ");
  ExpectPass(board, "C:\\UP\\PARTS.A01");
  EXPECT_NE(board.Pcboard("C:\\UP\\PARTS.A01")
                .out.find("Archive Integrity not tested: a later volume of a multi-volume archive"),
            std::string::npos);
}

TEST(UploadChecksTest, VirusScannerClamav) {
  if (!fs::exists("/usr/bin/clamscan")) GTEST_SKIP() << "clamav is not installed";
  Board board;
  const std::string database = board.SignatureDatabase();
  board.Pack("zip", "c/UP/GAME.ZIP", {{"TEST.TXT", kHarmless}, {"README.TXT", "Read me\r\n"}});
  board.Pack("zip", "c/UP/CLEAN.ZIP", {{"README.TXT", "Read me\r\n"}});
  board.Write("c/UP/NOTES.TXT", kHarmless);

  board.Checks("", "clamscan -d " + database + " --no-summary %1", "", "");
  ExpectPass(board, "C:\\UP\\CLEAN.ZIP");
  ExpectFailure(board, "C:\\UP\\GAME.ZIP", 111, "infected.txt",
                " - INFECTED: GAME.ZIP: Vorlix.Test.Sample.UNOFFICIAL FOUND",
                "GAME.ZIP: Vorlix.Test.Sample.UNOFFICIAL FOUND");
  // Every kind is scanned, not only archives.
  board.Reset();
  EXPECT_EQ(board.Pcboard("C:\\UP\\NOTES.TXT").exitCode, 111);

  // A database the scanner cannot read: the upload is not taken unscanned.
  board.Write("sig/broken.hdb", "this is no signature\n");
  board.Checks("", "clamscan -d " + board.Path("sig/broken.hdb") + " --no-summary %1", "", "");
  ExpectFailure(board, "C:\\UP\\CLEAN.ZIP", 112, "not-scanned.txt",
                " - NOT SCANNED: The scanner failed with exit code 2",
                "The scanner failed with exit code 2");
  board.Checks("", "clamscan-not-installed --no-summary %1", "", "");
  ExpectRefusedShowing(board, "C:\\UP\\CLEAN.ZIP", 112,
                       "The scanner clamscan-not-installed is not there");
}

TEST(UploadChecksTest, DuplicateIndex) {
  Board board;
  board.Pack("zip", "c/UP/GAME.ZIP", {{"README.TXT", "Read me\r\n"}});
  board.Pack("arj", "c/UP/GAME.ARJ", {{"OTHER.TXT", "Another game\r\n"}});
  board.Checks("", "", "", "D:\\PCB\\FILES.IDX");
  const std::string zipDigest = Sha256(board.Path("c/UP/GAME.ZIP"));
  ExpectPass(board, "C:\\UP\\GAME.ZIP");
  const std::regex line("([0-9a-f]{64}) ([0-9]+) 2026-12-22 12:00:[0-9]{2} ([A-Z.]+)\r\n");
  std::smatch m;
  std::string index = board.Read("d/PCB/FILES.IDX");
  ASSERT_TRUE(std::regex_match(index, m, line)) << index;
  EXPECT_EQ(m[1], zipDigest);
  EXPECT_EQ(m[2], std::to_string(fs::file_size(board.Path("c/UP/GAME.ZIP"))));
  EXPECT_EQ(m[3], "GAME.ZIP");

  ExpectFailure(board, "C:\\UP\\GAME.ZIP", 114, "duplicate.txt",
                " - DUPLICATE: Same as GAME.ZIP of 2026-12-22 12:00",
                "Same as GAME.ZIP of 2026-12-22 12:00");
  EXPECT_EQ(board.Read("d/PCB/FILES.IDX"), index);

  // A repacked upload: the ZIP the board keeps and the ARJ that came in are both indexed.
  std::vector<std::string> lines = testsupport::QuietConfiguration();
  lines[17] = "A";
  lines.insert(lines.end(), {"", "", "", "D:\\PCB\\FILES.IDX"});
  board.Configure(lines);
  const std::string arj = board.Read("c/UP/GAME.ARJ");
  const std::string arjDigest = Sha256(board.Path("c/UP/GAME.ARJ"));
  fs::remove(board.Path("c/UP/GAME.ZIP"));
  ExpectPass(board, "C:\\UP\\GAME.ARJ");
  ASSERT_TRUE(board.Exists("c/UP/GAME.ZIP"));
  std::string added = board.Read("d/PCB/FILES.IDX").substr(index.size());
  const std::regex two(
      "([0-9a-f]{64}) [0-9]+ [-0-9]+ [:0-9]+ GAME.ZIP\r\n([0-9a-f]{64}) ([0-9]+) [-0-9]+ [:0-9]+ "
      "GAME.ARJ\r\n");
  ASSERT_TRUE(std::regex_match(added, m, two)) << added;
  EXPECT_EQ(m[1], Sha256(board.Path("c/UP/GAME.ZIP")));
  EXPECT_EQ(m[2], arjDigest);
  EXPECT_EQ(m[3], std::to_string(arj.size()));
  // The same ARJ again, and the ZIP the board made of it, are both found.
  board.Write("c/UP/GAME.ARJ", arj);
  ExpectRefusedShowing(board, "C:\\UP\\GAME.ARJ", 114, "Same as GAME.ARJ of 2026-12-22 12:00");
  board.Reset();
  EXPECT_EQ(board.Pcboard("C:\\UP\\GAME.ZIP").exitCode, 114);
}

TEST(UploadChecksTest, FiftyConcurrentUploadsEachIndexedWhole) {
  Board board;
  constexpr int kUploads = 50;
  std::string script =
      "cd \"$1\"; i=1; while [ $i -le " + std::to_string(kUploads) +
      " ]; do\n"
      "  mkdir -p c/NODE$i; cp c/UP/ENTRY c/UP/ENTRY$i\n"
      "  (cd c/NODE$i && PCBNODE=$i \"$2\" 'C:\\VORLIX.CNF' \"C:\\\\UP\\\\G$i.ZIP\" "
      "\"C:\\\\UP\\\\ENTRY$i\" > out; echo $? > rc) &\n"
      "  i=$((i+1))\n"
      "done\nwait\n";
  for (int i = 1; i <= kUploads; ++i) {
    board.Pack("zip", "c/UP/G" + std::to_string(i) + ".ZIP",
               {{"FILE" + std::to_string(i) + ".TXT", std::string(size_t(i * 100), 'a' + i % 26)}});
  }
  board.Checks("", "", "", "D:\\PCB\\FILES.IDX");
  ChildOptions options;
  options.env = {"DOS_DRIVES=C=" + board.Path("c") + ";D=" + board.Path("d"), "PCBDAT=D:\\PCB",
                 "COMSPEC=" + testsupport::LibexecPath("command"), "LC_ALL=C", "NO_COLOR=1"};
  auto runAll = [&] {
    ChildResult r = RunChild(
        "/bin/sh", {"-c", script, "sh", board.Root(), testsupport::BinPath("vorlix")}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  };
  // Each upload's exit code, counted.
  auto exitCodes = [&] {
    std::map<std::string, int> codes;
    for (int i = 1; i <= kUploads; ++i) ++codes[board.Read("c/NODE" + std::to_string(i) + "/rc")];
    return codes;
  };

  runAll();
  EXPECT_EQ(exitCodes(), (std::map<std::string, int>{{"0\n", kUploads}}));
  std::string index = board.Read("d/PCB/FILES.IDX");
  const std::regex line("([0-9a-f]{64}) ([0-9]+) [-0-9]{10} [:0-9]{8} G([0-9]+).ZIP");
  std::set<int> uploads;
  size_t at = 0, lineCount = 0;
  while (at < index.size()) {
    size_t end = index.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "an unfinished last line";
    std::string text = index.substr(at, end - at);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << "not a whole line: " << text;
    const std::string upload = "c/UP/G" + m[3].str() + ".ZIP";
    EXPECT_EQ(m[1], Sha256(board.Path(upload))) << text;
    uploads.insert(std::stoi(m[3]));
    ++lineCount;
    at = end + 2;
  }
  EXPECT_EQ(lineCount, size_t(kUploads));
  EXPECT_EQ(uploads.size(), size_t(kUploads));

  runAll();
  EXPECT_EQ(exitCodes(), (std::map<std::string, int>{{"114\n", kUploads}}));
  EXPECT_EQ(board.Read("d/PCB/FILES.IDX"), index);
}

TEST(UploadChecksTest, ChecksRunInOrderAndTheFirstFailureEndsThem) {
  if (!fs::exists("/usr/bin/clamscan")) GTEST_SKIP() << "clamav is not installed";
  Board board;
  const std::string database = board.SignatureDatabase();
  const std::vector<Member> members = {
      {"TEST.TXT", kHarmless}, {"A.TXT", "one\r\n"}, {"B.TXT", "two\r\n"}};
  board.Pack("zip", "c/UP/GAME.ZIP", members, {"-0"});
  // The same with another member damaged: the scanner would still find the test file.
  board.Pack("zip", "c/UP/BROKEN.ZIP", members, {"-0"});
  Damage(board, "c/UP/BROKEN.ZIP", "one\r\n");
  // The index already holds both, so every check would fail them.
  board.Write("d/PCB/FILES.IDX", Sha256(board.Path("c/UP/GAME.ZIP")) +
                                     " 400 2026-12-01 10:00:00 GAME.ZIP\r\n" +
                                     Sha256(board.Path("c/UP/BROKEN.ZIP")) +
                                     " 400 2026-12-01 10:00:00 BROKEN.ZIP\r\n");
  // The scanner leaves a mark when it runs at all.
  board.Write("c/SCAN.SH", "#!/bin/sh\ntouch " + board.Path("c/scanned") + "\nexec clamscan -d " +
                               database + " --no-summary \"$1\"\n");
  fs::permissions(board.Path("c/SCAN.SH"), fs::perms::owner_all);
  const std::string scanner = board.Path("c/SCAN.SH") + " %1";
  const std::string index = "D:\\PCB\\FILES.IDX";
  struct Case {
    std::string upload, integrity, scanner, limits, index;
    int exitCode;
    bool scanned;
  } const cases[] = {
      {"BROKEN.ZIP", "Y", scanner, "0 2 0", index, 113, false},
      {"BROKEN.ZIP", "Y", scanner, "0 3 0", index, 110, false},
      {"GAME.ZIP", "Y", scanner, "0 3 0", index, 111, true},
      {"GAME.ZIP", "Y", "", "0 3 0", index, 114, false},
      // A wrong line stops every check before it starts, even a later line's.
      {"BROKEN.ZIP", "Y", scanner, "0 2 0", "D:\\PCB", 115, false},
  };
  for (const Case& c : cases) {
    fs::remove(board.Path("c/scanned"));
    board.Checks(c.integrity, c.scanner, c.limits, c.index);
    board.Reset();
    ChildResult r = board.Pcboard("C:\\UP\\" + c.upload);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.upload << " " << c.limits << "\n" << r.out;
    EXPECT_EQ(board.Exists("c/scanned"), c.scanned) << c.exitCode;
  }
}

TEST(UploadChecksTest, AWrongLineFailsSafeAndNamesTheLine) {
  Board board;
  board.Pack("zip", "c/UP/GAME.ZIP", {{"README.TXT", "Read me\r\n"}});
  fs::create_directories(board.Path("d/PCB/INDEX"));
  struct Case {
    std::vector<std::string> lines;  // 25 to 28
    std::string fault;
  } const cases[] = {
      {{"X", "", "", ""}, "line 25 (integrity test): Y or N wanted"},
      {{"", "clamscan --no-summary", "", ""}, "line 26 (virus scanner): no %1 for the upload"},
      {{"", "", "100 ten 1000", ""},
       "line 27 (unpacking limits): three whole numbers wanted: MB, members, ratio"},
      {{"", "", "", "D:\\PCB\\INDEX"}, "line 28 (duplicate index): names a directory"},
      {{"", "", "", "D:\\NOWHERE\\FILES.IDX"},
       "line 28 (duplicate index): its directory is not there"},
  };
  for (const Case& c : cases) {
    board.Checks(c.lines[0], c.lines[1], c.lines[2], c.lines[3]);
    ExpectFailure(board, "C:\\UP\\GAME.ZIP", 115, "misconfigured.txt",
                  (" - MISCONFIGURED: " + c.fault).substr(0, 55), c.fault);
  }
}

}  // namespace
