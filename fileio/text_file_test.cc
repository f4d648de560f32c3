#include "fileio/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/test_console.h"
#include "fileio/fast_read_line.h"
#include "platform/fault.h"
#include "tests/support/child.h"

namespace {

using testsupport::TempDir;

class TextFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (file_.mode != FileMode::kClosed) CloseText(file_);
    IoResult();
    dos::ClearFaults();
  }
  void OpenInput(const std::string& bytes) {
    AssignText(file_, dir_.Write("in.txt", bytes));
    ResetText(file_);
    ASSERT_EQ(IoResult(), 0);
  }

  TempDir dir_;
  TextFile file_;
};

TEST_F(TextFileTest, ReadLineEndsAtCarriageReturnAndSkipsTheRestOfTheLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // then the end of the file
  };
  const Case cases[] = {
      {"CR LF lines", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"a lone LF is a character", "AB\nCD\r", {"AB\nCD"}},
      {"a long line is cut, its rest skipped", "ABCDEFGH\r\nX\r\n", {"ABCDE", "X"}},
      {"Ctrl-Z ends the data",
       "AB\x1A"
       "CD\r\n",
       {"AB"}},
      {"a CR without LF ends a line", "AB\rC", {"AB", "C"}},
      {"empty lines", "\r\n\r\nZ", {"", "", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenInput(c.bytes);
    for (const std::string& expected : c.lines) {
      ASSERT_FALSE(TextEof(file_));
      Text<5> line;
      ReadLine(file_, line);
      EXPECT_EQ(std::string(line.view()), expected);
    }
    EXPECT_TRUE(TextEof(file_));
    EXPECT_EQ(IoResult(), 0);
    CloseText(file_);
  }
}

// Files from the board may come with Unix line ends: a lone LF ends a line there, CR LF once.
TEST_F(TextFileTest, LineFeedEndsLinesOfFilesFromTheBoard) {
  OpenInput("AB\nCD\r\nEFGHIJ\nK\rL\n\nM");
  EndLinesAtLineFeed(file_);
  for (const std::string expected : {"AB", "CD", "EFGHI", "K", "L", "", "M"}) {
    ASSERT_FALSE(TextEof(file_)) << expected;
    Text<5> line;
    ReadLine(file_, line);
    EXPECT_EQ(std::string(line.view()), expected);
  }
  EXPECT_TRUE(TextEof(file_));
  CloseText(file_);
  // Bound again, the file reads as before.
  AssignText(file_, dir_.Write("LF", "AB\nCD"));
  ResetText(file_);
  Text<5> line;
  ReadLine(file_, line);
  EXPECT_EQ(std::string(line.view()), "AB\nCD");
  CloseText(file_);
}

TEST_F(TextFileTest, ReadCharGivesLineEndsAndCtrlZAtTheEnd) {
  OpenInput("A\r\n");
  EXPECT_EQ(ReadChar(file_), 'A');
  EXPECT_TRUE(TextEoln(file_));
  EXPECT_EQ(ReadChar(file_), '\r');
  EXPECT_EQ(ReadChar(file_), '\n');
  EXPECT_TRUE(TextEof(file_));
  EXPECT_EQ(ReadChar(file_), kCtrlZ);
  EXPECT_EQ(ReadChar(file_), kCtrlZ);

  // A Ctrl-Z stays where it is: the end of the data holds.
  OpenInput(
      "\x1A"
      "B");
  EXPECT_EQ(ReadChar(file_), kCtrlZ);
  EXPECT_TRUE(TextEof(file_));
}

TEST_F(TextFileTest, WritesLinesWithCarriageReturnAndLineFeed) {
  std::string path = dir_.Path("out.txt");
  AssignText(file_, path);
  RewriteText(file_);
  WriteText(file_, "Files: ");
  WriteLine(file_, "3");
  WriteLine(file_);
  // Past one buffer's worth.
  WriteLine(file_, std::string(300, 'x'));
  CloseText(file_);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(testsupport::ReadFile(path), "Files: 3\r\n\r\n" + std::string(300, 'x') + "\r\n");

  // Create cuts an existing file.
  RewriteText(file_);
  WriteText(file_, "new");
  CloseText(file_);
  EXPECT_EQ(testsupport::ReadFile(path), "new");
}

// The number of writes the file layer has made so far, from the fault seam's tally.
long WritesSoFar() {
  std::string tally = dos::FaultTally();
  size_t at = tally.find("write=");
  return at == std::string::npos ? -1 : std::stol(tally.substr(at + 6));
}

TEST_F(TextFileTest, AStagedFileGoesOutInOneWriteAHalfStage) {
  // 4 KB buffers in a 64 KB stage: 8 buffers a half, a write each. 300,000 bytes are ten
  // writes, nine of full halves (written behind) and the last at the close. A short write is
  // taken back (a write of nothing cuts the file where its half began) and is a disk write
  // error at the statement that fills the next half.
  static char stage[65536];
  static char buffer[4096];
  std::string line = std::string(98, 's');
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += line + "\r\n";
  struct Case {
    const char* name;
    int faultedWrite;  // 0: none
    long writes;
    size_t kept;  // bytes in the file when the writing ends
    uint16_t result;
  } cases[] = {
      {"whole", 0, 10, expected.size(), 0},
      {"the second half cut short", 2, 3, 32768, kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.Path("staged.txt");
    AssignText(file_, path);
    SetTextBuffer(file_, buffer, sizeof buffer);
    RewriteText(file_);
    SetTextStage(file_, stage, sizeof stage);
    if (c.faultedWrite)
      dos::InjectFault(dos::FaultCall::kWrite, dos::kShortWrite, 1, c.faultedWrite - 1);
    long before = WritesSoFar();
    uint16_t result = 0;
    for (int i = 0; i < 3000 && result == 0; ++i) {
      WriteLine(file_, line);
      result = IoResult();
    }
    if (result == 0) {
      CloseText(file_);
      result = IoResult();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(WritesSoFar() - before, c.writes);
    EXPECT_EQ(testsupport::ReadFile(path), expected.substr(0, c.kept));
    if (file_.mode != FileMode::kClosed) CloseText(file_);
    IoResult();
  }
}

TEST_F(TextFileTest, AFileReadAheadGivesTheSameLines) {
  // Lines of every length up to past a 128-byte buffer, lone carriage returns and line feeds,
  // a carriage return at a buffer's last byte somewhere, then a Ctrl-Z and text behind it: read
  // with the ordinary and the fast line reader in turn, through 128-byte buffers with and
  // without an area of eight of them, the lines are the same.
  std::string bytes;
  for (int i = 0; i < 400; ++i) {
    bytes += std::string(size_t(i % 150), char('a' + i % 26));
    bytes += i % 7 == 0 ? "\r" : i % 11 == 0 ? "\n" : "\r\n";
  }
  bytes +=
      "last\x1A"
      "behind\r\n";
  ASSERT_GT(bytes.size(), 8u * kTextBufferSize);
  auto lines = [&](bool ahead) {
    static char area[8 * kTextBufferSize];
    OpenInput(bytes);
    if (ahead) SetTextReadAhead(file_, area, sizeof area);
    EXPECT_EQ(file_.stage != nullptr, ahead);
    std::vector<std::string> read;
    for (int i = 0; !TextEof(file_); ++i) {
      Str line;
      if (i % 2 == 0) {
        ReadLine(file_, line);
      } else {
        FastReadLine(file_, line, 100);
      }
      read.push_back(std::string(line.view()));
    }
    CloseText(file_);
    EXPECT_EQ(IoResult(), 0);
    return read;
  };
  std::vector<std::string> plain = lines(false);
  EXPECT_GT(plain.size(), 400u);
  EXPECT_EQ(lines(true), plain);
}

TEST_F(TextFileTest, AppendsAtTheFirstCtrlZOfTheLastBlock) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  std::string block(128, '.');
  const Case cases[] = {
      {"no Ctrl-Z", "old\r\n", "old\r\nnew\r\n"},
      {"a trailing Ctrl-Z is overwritten", "old\r\n\x1A", "old\r\nnew\r\n"},
      {"empty file", "", "new\r\n"},
      {"a Ctrl-Z before the last block stays", "\x1A" + block + "x", "\x1A" + block + "xnew\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.Write("log.txt", c.before);
    AssignText(file_, path);
    AppendText(file_);
    EXPECT_EQ(file_.mode, FileMode::kOutput);
    WriteLine(file_, "new");
    CloseText(file_);
    EXPECT_EQ(IoResult(), 0);
    EXPECT_EQ(testsupport::ReadFile(path), c.after);
  }
}

TEST_F(TextFileTest, FailuresLeaveTheirIoResult) {
  // A missing file: DOS's code, the file stays closed.
  AssignText(file_, dir_.Path("missing.txt"));
  ResetText(file_);
  EXPECT_EQ(IoResult(), 2);
  EXPECT_EQ(file_.mode, FileMode::kClosed);
  AppendText(file_);
  EXPECT_EQ(IoResult(), 2);
  EXPECT_EQ(IoResult(), 0);  // reading the result clears it

  Str line;
  ReadLine(file_, line);
  EXPECT_EQ(IoResult(), kFileNotOpen);
  CloseText(file_);
  EXPECT_EQ(IoResult(), kFileNotOpen);

  TextFile unbound;
  ResetText(unbound);
  EXPECT_EQ(IoResult(), kFileNotAssigned);

  OpenInput("x");
  WriteLine(file_, "y");
  EXPECT_EQ(IoResult(), kNotOpenForOutput);
  AssignText(file_, dir_.Path("o.txt"));
  RewriteText(file_);
  ReadLine(file_, line);
  EXPECT_EQ(IoResult(), kNotOpenForInput);
  EXPECT_TRUE(TextEof(file_));
  EXPECT_EQ(IoResult(), kNotOpenForInput);

  // The first failure is kept until it is read.
  ReadChar(file_);
  WriteLine(file_, "after");
  CloseText(file_);
  EXPECT_EQ(IoResult(), kNotOpenForInput);
  EXPECT_EQ(testsupport::ReadFile(dir_.Path("o.txt")), "after\r\n");
}

TEST_F(TextFileTest, AFullDiskIsADiskWriteErrorAtTheTransfer) {
  std::string path = dir_.Path("full.txt");
  AssignText(file_, path);
  RewriteText(file_);
  WriteLine(file_, "lost");
  EXPECT_EQ(IoResult(), 0);                     // still in the buffer
  dos::InjectFault(dos::FaultCall::kWrite, 0);  // writes nothing: a short write
  CloseText(file_);
  EXPECT_EQ(IoResult(), kDiskWriteError);
  EXPECT_EQ(file_.mode, FileMode::kClosed);

  AssignText(file_, path);
  dos::InjectFault(dos::FaultCall::kCreate, 5);
  RewriteText(file_);
  EXPECT_EQ(IoResult(), 5);
}

TEST_F(TextFileTest, OpeningAnOpenFileClosesItFirst) {
  std::string path = dir_.Path("re.txt");
  AssignText(file_, path);
  RewriteText(file_);
  WriteLine(file_, "kept");
  ResetText(file_);  // the buffered line reaches the file before it is read
  Str line;
  ReadLine(file_, line);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextFileTest, IoCheckEndsTheRunWithTheResultAsExitCode) {
  AssignText(file_, dir_.Path("missing.txt"));
  EXPECT_EXIT(
      {
        ResetText(file_);
        IoCheck();
      },
      ::testing::ExitedWithCode(2), "");
  IoCheck();  // nothing pending: goes on
}

TEST_F(TextFileTest, AnEmptyNameIsTheConsole) {
  consoletest::CapturedOutput out;
  AssignText(file_, "");
  RewriteText(file_);
  WriteText(file_,
            "\x07"
            "bell ");
  // Each write statement reaches the screen at once.
  EXPECT_EQ(out.Take(),
            "\x07"
            "bell ");
  WriteLine(file_, "\xFE line");
  CloseText(file_);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(out.Take(), "\xFE line\r\n");
}

}  // namespace
