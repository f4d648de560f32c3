// The readers against real listings: archives made here by Debian's zip and arj (LZH made by
// jlha and kept as a fixture), listed by the stand-ins through our command processor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/test_console.h"
#include "inspect/listing.h"
#include "inspect/listing_file.h"
#include "inspect/listing_stats.h"
#include "inspect/listing_test_support.h"

namespace {

using testsupport::ChildOptions;
using testsupport::RunChild;

struct Member {
  std::string name;
  std::string bytes;
  std::string stamp;  // for touch -d
};

class RealListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stand-ins show a member's time in local time; the archives are made in UTC too.
    setenv("TZ", "UTC", 1);
    tzset();
    inspecttest::ResetJob(job_);
    job_.comspec = testsupport::LibexecPath("command");
    job_.settings.nfoListFile = "NAMES.LST";
    scratch_.Write("NAMES.LST", "ABC.NFO\r\n");
  }
  void TearDown() override { CloseListingFile(job_); }

  // Writes the members in the scratch directory, dated, and runs the archiver on them.
  void Make(const std::vector<std::string>& command, const std::vector<Member>& members) {
    std::vector<std::string> args(command.begin() + 1, command.end());
    for (const Member& m : members) {
      scratch_.Write(m.name, m.bytes);
      ASSERT_EQ(RunChild("touch", {"-d", m.stamp, scratch_.dir().Path(m.name)}).exitCode, 0);
    }
    for (const Member& m : members) args.push_back(m.name);
    ChildOptions options;
    options.cwd = scratch_.dir().path();
    options.env = {"TZ=UTC"};
    auto r = RunChild(command[0], args, options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const Member& m : members) std::remove(scratch_.dir().Path(m.name).c_str());
  }

  // The pipeline's steps 8 and 9 for the upload.
  void Inspect(FileKind kind, const std::string& upload) {
    job_.kind = kind;
    job_.uploadPath = upload;
    if (kind == FileKind::kZip) ParseZipListing(job_);
    if (kind == FileKind::kArj) ParseArjListing(job_);
    if (kind == FileKind::kLzh) ParseLzhListing(job_);
    LoadNfoNames(job_);
    FindInfoLines(job_);
    TakeInfoDate(job_, InfoLine::kInfoFile);
    TakeInfoDate(job_, InfoLine::kDiz);
  }

  std::string Listing() const { return scratch_.dir().Read(kListingFileName); }

  inspecttest::ScratchDirectory scratch_;
  consoletest::CapturedOutput out_;
  JobContext job_;
};

const std::string kDiz = "Game of the year\r\n";

std::string ReadmeText(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + " of the readme text\n";
  return text;
}

TEST_F(RealListingTest, ZipOneMember) {
  Make({"zip", "-q", "-X", "GAME.ZIP"}, {{"FILE_ID.DIZ", kDiz, "1994-11-07 12:00:00"}});
  Inspect(FileKind::kZip, "GAME.ZIP");
  const ArchiveStats& s = job_.stats;
  EXPECT_EQ(s.fileCount, "1") << Listing();
  EXPECT_EQ(s.uncompressedSize, "18");
  EXPECT_EQ(s.newestDate, "11-07-94");
  EXPECT_EQ(s.oldestDate, "11-07-94");
  EXPECT_EQ(s.dizDate, "11.07.94");
  EXPECT_EQ(s.nfoDate, "None");
}

TEST_F(RealListingTest, ZipMembersSortedByDate) {
  // Added newest first: the list command sorts them oldest first.
  Make({"zip", "-q", "-X", "GAME.ZIP"}, {{"NEW.TXT", ReadmeText(10), "2026-01-05 09:00:00"},
                                         {"FILE_ID.DIZ", kDiz, "1994-11-07 12:00:00"},
                                         {"ABC.NFO", "Board info\r\n", "1993-05-06 08:00:00"},
                                         {"README.TXT", ReadmeText(200), "1992-02-01 10:00:00"}});
  Inspect(FileKind::kZip, "GAME.ZIP");
  const ArchiveStats& s = job_.stats;
  EXPECT_EQ(s.fileCount, "4") << Listing();
  EXPECT_EQ(s.uncompressedSize,
            std::to_string(ReadmeText(10).size() + 18 + 12 + ReadmeText(200).size()));
  EXPECT_EQ(s.compressionRatio.view().back(), '%');
  EXPECT_EQ(s.newestDate, "01-05-26");
  EXPECT_EQ(s.oldestDate, "02-01-92");
  EXPECT_EQ(s.dizDate, "11.07.94");
  EXPECT_EQ(s.nfoDate, "05.06.93");
}

TEST_F(RealListingTest, NotAnArchive) {
  // The archiver's complaint instead of a list: every scan stops at the end, the run goes on.
  struct Case {
    FileKind kind;
    std::string upload;
    std::string ratio;
  } cases[] = {
      {FileKind::kZip, "GAME.ZIP", ""},
      {FileKind::kArj, "GAME.ARJ", "100%"},
      {FileKind::kLzh, "GAME.LZH", ""},
  };
  for (const Case& c : cases) {
    inspecttest::ResetJob(job_);
    job_.comspec = testsupport::LibexecPath("command");
    job_.settings.nfoListFile = "NAMES.LST";
    scratch_.Write(c.upload, "This is no archive at all.\r\n");
    Inspect(c.kind, c.upload);
    const ArchiveStats& s = job_.stats;
    EXPECT_EQ(s.fileCount, "") << Listing();
    EXPECT_EQ(s.uncompressedSize, "");
    EXPECT_EQ(s.compressionRatio, c.ratio);
    EXPECT_EQ(s.newestDate, "09.09.99");
    EXPECT_EQ(s.oldestDate, "01.01.80");
    EXPECT_FALSE(s.newestDateRead);
    EXPECT_EQ(s.dizLine, "None");
    CloseListingFile(job_);
  }
}

TEST_F(RealListingTest, NoCommandProcessorNoListing) {
  // Nothing starts, so no listing file is written; opening it ends the run with error 2.
  Make({"zip", "-q", "-X", "GAME.ZIP"}, {{"FILE_ID.DIZ", kDiz, "1994-11-07 12:00:00"}});
  job_.comspec = "";
  job_.uploadPath = "GAME.ZIP";
  EXPECT_EXIT(ParseZipListing(job_), ::testing::ExitedWithCode(2), "");
}

TEST_F(RealListingTest, ArjMembers) {
  // Stored (-m0): ratio 1.000, no saving.
  Make({"arj", "a", "-m0", "-y", "GAME.ARJ"},
       {{"README.TXT", ReadmeText(50), "1993-02-01 10:00:00"},
        {"FILE_ID.DIZ", kDiz, "1994-11-07 12:00:00"},
        {"ABC.NFO", "Board info\r\n", "1992-05-06 08:00:00"}});
  Inspect(FileKind::kArj, "GAME.ARJ");
  const ArchiveStats& s = job_.stats;
  EXPECT_EQ(s.fileCount, "3") << Listing();
  EXPECT_EQ(s.uncompressedSize, std::to_string(ReadmeText(50).size() + 18 + 12));
  EXPECT_EQ(s.compressionRatio, "0%");
  EXPECT_EQ(s.newestDate, "11-07-94");
  EXPECT_EQ(s.oldestDate, "05-06-92");
  EXPECT_EQ(s.dizDate, "11.07.94");
  EXPECT_EQ(s.nfoDate, "05.06.92");
}

TEST_F(RealListingTest, ArjHalfRatio) {
  // A stored member of 1000 bytes and zeros packed to c bytes: 1000 + 2c zeros make the
  // totals ratio 0.500. c is measured first from the listing.
  std::string stored;
  for (int i = 0; i < 1000; ++i) stored += char((i * 7919 + 13) % 251);
  int zeros = 1024;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::remove(scratch_.dir().Path("GAME.ARJ").c_str());
    Make({"arj", "a", "-m0", "-y", "GAME.ARJ"}, {{"A.BIN", stored, "1994-11-07 12:00:00"}});
    Make({"arj", "a", "-m1", "-y", "GAME.ARJ"},
         {{"B.BIN", std::string(size_t(zeros), '\0'), "1994-11-07 12:00:00"}});
    Inspect(FileKind::kArj, "GAME.ARJ");
    CloseListingFile(job_);
    if (job_.stats.compressionRatio == "50%") break;
    std::string listing = Listing();
    size_t at = listing.find("B.BIN");
    ASSERT_NE(at, std::string::npos) << listing;
    int packed = std::atoi(listing.substr(at + 24, 10).c_str());
    zeros = 1000 + 2 * packed;
  }
  EXPECT_NE(Listing().find(" 0.500"), std::string::npos) << Listing();
  EXPECT_EQ(job_.stats.compressionRatio, "50%");
}

TEST_F(RealListingTest, LzhFixture) {
  std::string lzh =
      testsupport::ReadFile(testsupport::SourcePath("tests/cases/inspect/lzh-listing/GAME.LZH"));
  scratch_.Write("GAME.LZH", lzh);
  Inspect(FileKind::kLzh, "GAME.LZH");
  const ArchiveStats& s = job_.stats;
  std::string listing = Listing();
  EXPECT_EQ(s.fileCount, "3") << listing;
  EXPECT_EQ(s.uncompressedSize, std::to_string(18 + ReadmeText(200).size() + 12));
  // LHA's own percentage, as listed in the totals line.
  size_t totals = listing.rfind(" files");
  ASSERT_NE(totals, std::string::npos);
  std::string ratio = listing.substr(totals - 6 + 35, 6);
  while (!ratio.empty() && ratio[0] == ' ') ratio.erase(0, 1);
  EXPECT_EQ(s.compressionRatio, ratio);
  EXPECT_EQ(s.compressionRatio.view().back(), '%');
  EXPECT_EQ(s.newestDate, "01-05-26");
  EXPECT_EQ(s.oldestDate, "02-01-93");
  EXPECT_EQ(s.dizDate, "11.07.94");
  EXPECT_EQ(s.nfoDate, "01.05.26");
}

}  // namespace
