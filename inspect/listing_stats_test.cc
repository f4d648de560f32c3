#include "inspect/listing_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/test_console.h"
#include "inspect/listing_file.h"
#include "inspect/listing_test_support.h"

namespace {

using inspecttest::DosLines;
using inspecttest::ScratchDirectory;

class ListingStatsTest : public ::testing::Test {
 protected:
  void SetUp() override { inspecttest::ResetJob(job_); }
  void TearDown() override { CloseListingFile(job_); }

  // The name list file (none when absent), then the listing: what FindInfoLines and
  // TakeInfoDate give.
  void Run(const std::optional<std::string>& nameList, const std::string& listing,
           const std::string& listPath = "NAMES.LST") {
    job_.settings.nfoListFile = listPath;
    if (nameList) scratch_.Write("NAMES.LST", *nameList);
    scratch_.Write(kListingFileName, listing);
    LoadNfoNames(job_);
    OpenListingFile(job_);
    FindInfoLines(job_);
    TakeInfoDate(job_, InfoLine::kInfoFile);
    TakeInfoDate(job_, InfoLine::kDiz);
  }

  ScratchDirectory scratch_;
  consoletest::CapturedOutput out_;
  JobContext job_;
};

std::string ZipLine(const std::string& date, const std::string& name) {
  return "   1089  DeflatN    529  52%  " + date + "  12:00  1b4a0f07 ---  " + name;
}

TEST_F(ListingStatsTest, InfoFileNames) {
  const std::string diz = ZipLine("11-07-94", "FILE_ID.DIZ");
  const std::string abc = ZipLine("01-02-93", "ABC.NFO");
  const std::string xyz = ZipLine("03-04-92", "XYZ.NFO");
  const std::string readme = ZipLine("05-06-91", "README.TXT");
  std::string manyNames;
  for (int i = 0; i < 205; ++i) manyNames += "N" + std::to_string(i) + ".NFO\r\n";
  manyNames += "ABC.NFO\r\n";  // the 206th line is past the list's 200 names

  struct Case {
    std::string name;
    std::optional<std::string> nameList;
    std::vector<std::string> members;
    std::string nfoLine, nfoDate;
    std::string console = "";
    std::string listPath = "NAMES.LST";
  } cases[] = {
      {"the board's file", "ABC.NFO\r\n", {readme, abc, diz}, abc, "01.02.93"},
      {"another .NFO only", "ABC.NFO\r\n", {xyz, diz}, "N/A", "N/A"},
      {"another .NFO first, then the board's", "ABC.NFO\r\n", {xyz, abc}, abc, "01.02.93"},
      {"the board's first, then another .NFO", "ABC.NFO\r\n", {abc, xyz}, abc, "01.02.93"},
      {"no .NFO at all", "ABC.NFO\r\n", {readme}, "None", "None"},
      // "NONE" is taken as a path. A missing list leaves one empty name: it never matches,
      // ".NFO" still gives N/A.
      {"the list NONE", std::nullopt, {xyz}, "N/A", "N/A", "(NONE) NOT found.\r\n", "NONE"},
      {"an empty list file: no .NFO test at all", "", {xyz}, "None", "None"},
      {"small letters never match", "abc.nfo\r\n", {abc}, "N/A", "N/A"},
      {"NFO as a name matches every line holding it",
       "NFO\r\n",
       {abc, readme, xyz},
       xyz,
       "03.04.92"},
      {"a second name matches too", "DEF.NFO\r\nXYZ.NFO\r\n", {xyz}, xyz, "03.04.92"},
      {"an empty line ends the list", "DEF.NFO\r\n\r\nXYZ.NFO\r\n", {xyz}, "N/A", "N/A"},
      {"a list without a last line end", "ABC.NFO", {abc}, abc, "01.02.93"},
      {"more than 200 lines: the rest is not read", manyNames, {abc}, "N/A", "N/A"},
      {"the 200th name still counts",
       manyNames,
       {ZipLine("07-08-90", "N199.NFO")},
       ZipLine("07-08-90", "N199.NFO"),
       "07.08.90"},
  };
  for (const Case& c : cases) {
    job_.kind = FileKind::kZip;
    std::string listing =
        DosLines({" ------  ------   ----- -----   ----    ----   -------- ----  ----"});
    for (const std::string& m : c.members) listing += m + "\r\n";
    out_.Take();
    Run(c.nameList, listing, c.listPath);
    EXPECT_EQ(job_.stats.nfoLine, c.nfoLine) << c.name;
    EXPECT_EQ(job_.stats.nfoDate, c.nfoDate) << c.name;
    EXPECT_EQ(out_.Take(), c.console) << c.name;
    std::remove((scratch_.dir().path() + "/NAMES.LST").c_str());
  }
}

TEST_F(ListingStatsTest, NameListCounts) {
  std::string tooMany;
  for (int i = 0; i < 250; ++i) tooMany += "NAME" + std::to_string(i) + "\r\n";
  struct Case {
    std::string list;
    int count;
    std::string first, last;
  } cases[] = {
      {"", 0, "", ""},
      {"A.NFO\r\nB.NFO\r\n", 2, "A.NFO", "B.NFO"},
      {"A.NFO\r\n\r\nB.NFO\r\n", 2, "A.NFO", ""},
      {"\r\n", 1, "", ""},
      {"ABCDEFGHIJKLMNOP\r\n", 1, "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {tooMany, 200, "NAME0", "NAME199"},
  };
  for (const Case& c : cases) {
    job_.settings.nfoListFile = "NAMES.LST";
    scratch_.Write("NAMES.LST", c.list);
    LoadNfoNames(job_);
    const NfoNameList& names = NfoNames();
    ASSERT_EQ(names.count, c.count) << c.list.substr(0, 40);
    if (c.count > 0) {
      EXPECT_EQ(names.names[0], c.first);
      EXPECT_EQ(names.names[c.count - 1], c.last);
    }
  }
}

TEST_F(ListingStatsTest, DatesByKind) {
  struct Case {
    FileKind kind;
    std::string line;
    std::string date;
  } cases[] = {
      {FileKind::kZip, ZipLine("11-07-94", "FILE_ID.DIZ"), "11.07.94"},
      {FileKind::kArj, "FILE_ID.DIZ          22         22 1.000 94-11-07 12:00:00 339A25B5 A--W B",
       "11.07.94"},
      {FileKind::kLzh,
       "  FILE_ID.DIZ         22        22 100.0% 94-11-07 12:00:00 a--w -lh0- 631F", "11.07.94"},
      // Small letters in the listing still find the file.
      {FileKind::kArj, "file_id.diz          22         22 1.000 93-02-01 12:00:00 339A25B5 A--W B",
       "02.01.93"},
      // A line too short for the date column gives blanks where nothing stood.
      {FileKind::kArj, "FILE_ID.DIZ          22         22 1.000 94-1", "1 .  .94"},
  };
  for (const Case& c : cases) {
    job_.kind = c.kind;
    Run(std::string("ABC.NFO\r\n"), DosLines({"header", c.line, "footer"}));
    EXPECT_EQ(job_.stats.dizLine, c.line);
    EXPECT_EQ(job_.stats.dizDate, c.date) << c.line;
    EXPECT_EQ(job_.stats.nfoDate, "None");
  }
}

TEST_F(ListingStatsTest, LastMatchingLineWins) {
  job_.kind = FileKind::kZip;
  Run(std::string("ABC.NFO\r\n"),
      DosLines({ZipLine("01-01-90", "FILE_ID.DIZ"), ZipLine("02-02-91", "SUB/FILE_ID.DIZ")}));
  EXPECT_EQ(job_.stats.dizDate, "02.02.91");
}

}  // namespace
