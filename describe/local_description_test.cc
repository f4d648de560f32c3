#include "describe/local_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/test_console.h"
#include "job/job_context.h"
#include "platform/drives.h"
#include "platform/fault.h"
#include "tests/support/child.h"
#include "tests/support/description_text.h"
#include "tests/support/expected_text.h"
#include "tests/support/scratch_drive.h"

namespace {

using consoletest::CapturedOutput;
using consoletest::FeedKeys;

using testsupport::DescriptionText;
using testsupport::Lines;

const std::string kQuestion = "\xFE Add Description as File_id.diz to Archive ? (y/N)";
const std::string kAdding = "\xFE Adding File_id.diz...Done\r\n";

// C: is a scratch directory and the current directory, where file_id.diz is written. No
// command processor is set, so the archiver's move never runs and file_id.diz stays to be read.
class LocalDescriptionTest : public ::testing::Test {
 protected:
  static JobContext LocalJob(FileKind kind) {
    JobContext job;
    job.localMode = true;
    job.kind = kind;
    job.fileName = "GAME.ZIP";
    job.uploadPath = "C:\\GAME.ZIP";
    return job;
  }

  std::string Diz() const {
    return testsupport::PathExists(dir_.Path("file_id.diz")) ? dir_.Read("file_id.diz") : "-";
  }

  testsupport::ScratchDrive dir_;
};

TEST_F(LocalDescriptionTest, AutomaticRunTakesTheDefaultWithoutAPrompt) {
  JobContext job = LocalJob(FileKind::kZip);
  job.autoMode = true;
  job.description.lines[2] = "stale";
  CapturedOutput out;
  FeedKeys("typed\r\ry");
  LocalDescription(job);
  EXPECT_EQ(out.Take(), "");
  EXPECT_EQ(DescriptionText(job.description), std::vector<std::string>{"No Description given"});
  EXPECT_FALSE(job.dizFound);
}

TEST_F(LocalDescriptionTest, TypedLines) {
  struct Case {
    const char* name;
    FileKind kind;
    std::string keys;
    std::vector<std::string> lines;
    bool dizFound;
    bool asked;
    std::string diz;  // "-": no file_id.diz written
    bool added;       // "Adding File_id.diz...Done" shown
  };
  std::string tenKeys;
  std::vector<std::string> ten;
  for (int i = 1; i <= 10; ++i) {
    ten.push_back("Line " + std::to_string(i));
    tenKeys += ten.back() + "\r";
  }
  const Case cases[] = {
      {"enter on the first line", FileKind::kZip, "\ry", {}, false, false, "-", false},
      {"three lines kept",
       FileKind::kZip,
       "One\rTwo\rThree\r\ry",
       {"One", "Two", "Three"},
       true,
       true,
       "One\r\nTwo\r\nThree\r\n",
       true},
      {"lower-case y", FileKind::kArj, "One\r\rY", {"One"}, true, true, "One\r\n", true},
      {"n leaves the archive",
       FileKind::kZip,
       "One\rTwo\r\rn",
       {"One", "Two"},
       true,
       true,
       "-",
       false},
      {"any other key leaves it", FileKind::kLzh, "One\r\rx", {"One"}, true, true, "-", false},
      // The key after the tenth line answers the question: no eleventh line is asked for.
      {"ten lines end the entry", FileKind::kLzh, tenKeys + "y", ten, true, true, Lines(ten), true},
      {"the default typed out",
       FileKind::kZip,
       "No Description given\r\ry",
       {"No Description given"},
       false,
       false,
       "-",
       false},
      {"gif: no question",
       FileKind::kGif,
       "A picture\r\ry",
       {"A picture"},
       false,
       false,
       "-",
       false},
      {"text: shown, nothing written",
       FileKind::kText,
       "A text\r\ry",
       {"A text"},
       true,
       true,
       "-",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir_.Path("file_id.diz").c_str());
    JobContext job = LocalJob(c.kind);
    CapturedOutput out;
    FeedKeys(c.keys);
    LocalDescription(job);
    std::string shown = out.Take();
    EXPECT_EQ(DescriptionText(job.description), c.lines);
    // Enter on the first line leaves the count at 0 with the default in line 1.
    EXPECT_EQ(std::string(job.description.lines[1].view()),
              c.lines.empty() ? "No Description given" : c.lines[0]);
    EXPECT_EQ(job.dizFound, c.dizFound);
    EXPECT_EQ(shown.find(kQuestion) != std::string::npos, c.asked) << shown;
    EXPECT_EQ(shown.find(kAdding) != std::string::npos, c.added) << shown;
    EXPECT_EQ(Diz(), c.diz);
  }
}

TEST_F(LocalDescriptionTest, EntryScreenPromptsAndEchoes) {
  JobContext job = LocalJob(FileKind::kGif);
  job.fileName = "PIC.GIF";
  CapturedOutput out;
  FeedKeys("Hi\r\r");
  LocalDescription(job);
  const std::string expected =
      "  (VORLIX \xFE (C) The Vorlix Developers)\r\n"
      "\r\n"
      "  \xB3 (PIC.GIF)\r\n"
      "  \xB3 You may import a Description from a file.  \xB3\r\n"
      "  \xB3 Enter %DRIVE:\\PATH\\NAME on the first Line. \xB3\r\n"
      "  \xB3 Example: %D:\\VORLIX\\DESC.TXT               \xB3\r\n"
      "  \xB3 Enter on first line defaults to:           \xB3\r\n"
      "  \xB3 \"No description given\"                     \xB3\r\n"
      "\r\n"
      "  [\xC4\xC4\xC4-\xFE\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xFE\xC4\xC4\xC4\xC4\xC5\xC4\xC4"
      "\xC4\xC4\xFE\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4-\xFE\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4]\r\n"
      " 1>Hi\r\n"
      " 2>\r\n"
      "\r\n";
  EXPECT_EQ(out.Take(), expected);
}

TEST_F(LocalDescriptionTest, ImportTakesThirtyLinesCutTo45) {
  std::vector<std::string> file;
  for (int i = 1; i <= 40; ++i) file.push_back("Import line " + std::to_string(i));
  file[1] = std::string(50, 'x');
  dir_.Write("DESC.TXT", Lines(file));
  std::vector<std::string> expected(file.begin(), file.begin() + 30);
  expected[1] = std::string(45, 'x');

  JobContext job = LocalJob(FileKind::kZip);
  CapturedOutput out;
  FeedKeys("%c:\\desc.txt\ry");
  LocalDescription(job);
  std::string shown = out.Take();
  EXPECT_EQ(DescriptionText(job.description), expected);
  EXPECT_FALSE(job.dizFound);
  EXPECT_NE(shown.find("\r\n\xFE Importing Description...Done\r\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(kQuestion), std::string::npos);
  EXPECT_EQ(Diz(), "-");
}

TEST_F(LocalDescriptionTest, ImportedFileEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::string line1;
  };
  const Case cases[] = {
      {"no line end at the end", "One\r\nTwo", {"One", "Two"}, "One"},
      // Trailing empty lines go in pairs.
      {"two trailing empty lines", "One\r\n\r\n\r\n", {"One"}, "One"},
      {"three trailing empty lines", "One\r\n\r\n\r\n\r\n", {"One", ""}, "One"},
      // One empty line; line 1 then takes the default, the count stays 1.
      {"empty file", "", {"No Description given"}, "No Description given"},
      {"ctrl-z ends the data", "One\r\n\x1aTwo\r\n", {"One"}, "One"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("DESC.TXT", c.bytes);
    JobContext job = LocalJob(FileKind::kZip);
    CapturedOutput out;
    FeedKeys("%C:\\DESC.TXT\r");
    LocalDescription(job);
    EXPECT_EQ(DescriptionText(job.description), c.lines);
    EXPECT_EQ(std::string(job.description.lines[1].view()), c.line1);
    EXPECT_FALSE(job.dizFound);
  }
}

TEST_F(LocalDescriptionTest, MissingImportFileStartsTheEntryAgain) {
  dir_.Write("DESC.TXT", "From the file\r\n");
  struct Case {
    const char* name;
    std::string keysAfter;  // after the failed import and its key press
    std::vector<std::string> lines;
    bool dizFound;
  };
  const Case cases[] = {
      {"then typed", "Typed\r\rn", {"Typed"}, true},
      {"then imported", "%C:\\DESC.TXT\r", {"From the file"}, false},
      {"then the default", "\r", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobContext job = LocalJob(FileKind::kZip);
    CapturedOutput out;
    FeedKeys("%c:\\none.txt\rk" + c.keysAfter);
    LocalDescription(job);
    std::string shown = out.Take();
    EXPECT_NE(shown.find("\r\n\xFE \a(5C:\\NONE.TXT) NOT found!\r\n"
                         "\xFE Unable to import Description - Press any Key to continue\r\n"
                         "  (VORLIX"),
              std::string::npos)
        << shown;
    // The key press is not echoed and does not reach the next entry.
    EXPECT_EQ(shown.find(">k"), std::string::npos);
    EXPECT_EQ(DescriptionText(job.description), c.lines);
    EXPECT_EQ(job.dizFound, c.dizFound);
  }
}

// A failed open, read or write of the import file or of file_id.diz ends the run with the
// DOS error as its exit code.
TEST_F(LocalDescriptionTest, FileFailuresAreRunTimeErrors) {
  dir_.Write("DESC.TXT", "From the file\r\n");
  struct Case {
    const char* name;
    dos::FaultCall call;
    std::string keys;
  } const cases[] = {
      {"opening the import file", dos::FaultCall::kOpen, "%C:\\DESC.TXT\r"},
      {"reading the import file", dos::FaultCall::kRead, "%C:\\DESC.TXT\r"},
      {"creating file_id.diz", dos::FaultCall::kCreate, "One\r\ry"},
      {"writing file_id.diz", dos::FaultCall::kWrite, "One\r\ry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobContext job = LocalJob(FileKind::kZip);
    CapturedOutput out;
    FeedKeys(c.keys);
    dos::InjectFault(c.call, 5);
    EXPECT_EXIT(LocalDescription(job), ::testing::ExitedWithCode(5), "");
    dos::ClearFaults();
  }
}

// The caller's entry file of parameter 3 and the text upload it is appended to.
class TypedDescriptionTest : public LocalDescriptionTest {
 protected:
  static JobContext PcboardJob() {
    JobContext job;
    job.kind = FileKind::kText;
    job.uploadPath = "C:\\UPLOAD.TXT";
    job.thirdFile = "C:\\ENTRY";
    return job;
  }
};

TEST_F(TypedDescriptionTest, CallerLinesGoBetweenMarkers) {
  const std::string upload = "A text upload\r\n";
  const std::string pad(31, ' ');
  struct Case {
    const char* name;
    std::string entry;
    std::vector<std::string> lines;
  };
  std::string forty;
  std::vector<std::string> thirty;
  for (int i = 1; i <= 40; ++i) {
    std::string text = "Caller line " + std::to_string(i);
    forty += pad + "| " + text + "\r\n";
    if (i <= 30) thirty.push_back(text);
  }
  const Case cases[] = {
      {"first line and continuations",
       "UPLOAD.TXT      12345  12-22-26  The caller's own words\r\n" + pad + "| and more\r\n",
       {"The caller's own words", "and more"}},
      {"cut to 45 from column 34",
       "UPLOAD.TXT      12345  12-22-26  " + std::string(45, 'a') + "TAIL\r\n" + pad + "|\r\n",
       {std::string(45, 'a'), ""}},
      {"forty lines give thirty", forty, thirty},
      {"empty entry file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("ENTRY", c.entry);
    dir_.Write("UPLOAD.TXT", upload);
    JobContext job = PcboardJob();
    CapturedOutput out;
    AppendTypedDescription(job);
    EXPECT_EQ(out.Take(), "\xFE Adding Desc typed by Caller as File_id.diz...Done\r\n");
    std::string markers = "\xFF\r\n@BEGIN_FILE_ID.DIZ";
    if (c.lines.empty()) {
      markers += "@END_FILE_ID.DIZ\r\n";
    } else {
      markers += Lines(c.lines) + "@END_FILE_ID.DIZ\r\n";
    }
    EXPECT_EQ(dir_.Read("UPLOAD.TXT"), upload + markers);
    EXPECT_EQ(DescriptionText(job.description), c.lines);
    EXPECT_FALSE(job.dizFound);
  }
}

TEST_F(TypedDescriptionTest, FileFailuresAreRunTimeErrors) {
  struct Case {
    const char* name;
    dos::FaultCall call;
  } const cases[] = {
      {"opening the entry file", dos::FaultCall::kOpen},
      {"reading the entry file", dos::FaultCall::kRead},
      {"writing the upload", dos::FaultCall::kWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("ENTRY", "UPLOAD.TXT      12345  12-22-26  Words\r\n");
    dir_.Write("UPLOAD.TXT", "A text upload\r\n");
    JobContext job = PcboardJob();
    CapturedOutput out;
    dos::InjectFault(c.call, 5);
    EXPECT_EXIT(AppendTypedDescription(job), ::testing::ExitedWithCode(5), "");
    dos::ClearFaults();
  }
}

TEST_F(TypedDescriptionTest, LocalAndAutomaticRunsAppendNothing) {
  dir_.Write("ENTRY", "UPLOAD.TXT      12345  12-22-26  Words\r\n");
  dir_.Write("UPLOAD.TXT", "A text upload\r\n");
  for (bool local : {true, false}) {
    JobContext job = PcboardJob();
    job.localMode = local;
    job.autoMode = !local;
    CapturedOutput out;
    AppendTypedDescription(job);
    EXPECT_EQ(out.Take(), "");
    EXPECT_EQ(dir_.Read("UPLOAD.TXT"), "A text upload\r\n");
  }
}

}  // namespace
