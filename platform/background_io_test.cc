#include "platform/background_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/fault.h"
#include "tests/support/child.h"

namespace dos {
namespace {

using testsupport::TempDir;

class BackgroundIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ConfigureDrives({{'C', dir_.path()}}, dir_.path(), &error)) << error;
  }
  void TearDown() override { ClearFaults(); }
  Handle OpenFile(const std::string& name, uint8_t mode) {
    Handle h = 0;
    EXPECT_EQ(Open("C:\\" + name, mode, &h), kOk);
    return h;
  }
  // Every piece up to the first empty one, joined.
  static std::string ReadToEnd(Handle h) {
    std::string all;
    for (;;) {
      char* data = nullptr;
      uint16_t got = 0;
      EXPECT_EQ(ReadAhead(h, &data, &got), kOk);
      if (got == 0) return all;
      all.append(data, got);
    }
  }
  TempDir dir_;
};

// Numbered bytes, so that a piece out of place or read twice shows.
std::string Numbered(size_t size) {
  std::string bytes;
  for (size_t i = 0; bytes.size() < size; ++i) bytes += std::to_string(i) + ",";
  bytes.resize(size);
  return bytes;
}

TEST_F(BackgroundIoTest, PiecesReadAheadAreTheFileInOrder) {
  // Areas of two and of five pieces; a caller faster and slower than the thread; a last piece
  // short and one full (then an empty read ends the file).
  struct Case {
    const char* name;
    uint32_t pieces;
    size_t size;
    bool slow;
  } cases[] = {
      {"two pieces", 2, 50 * 1000 + 123, false},
      {"two pieces, a slow reader", 2, 30 * 1000, true},
      {"five pieces, a slow reader", 5, 40 * 1000, true},
  };
  static char area[5 * 1000];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = Numbered(c.size);
    dir_.Write("BIG.DAT", bytes);
    Handle h = OpenFile("BIG.DAT", 0);
    ASSERT_TRUE(StartReadAhead(h, area, c.pieces * 1000, 1000));
    std::string all;
    for (;;) {
      char* data = nullptr;
      uint16_t got = 0;
      ASSERT_EQ(ReadAhead(h, &data, &got), kOk);
      if (got == 0) break;
      EXPECT_TRUE(got == 1000 || all.size() + got == c.size);
      if (c.slow) usleep(200);  // the thread must leave the caller's piece alone meanwhile
      all.append(data, got);
    }
    EXPECT_EQ(all, bytes);
    // What is appended after the end comes as Read would give it.
    int fd = ::open(dir_.Path("BIG.DAT").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "more", 4), 4);
    ::close(fd);
    EXPECT_EQ(ReadToEnd(h), "more");
    EXPECT_EQ(Close(h), kOk);
  }
}

TEST_F(BackgroundIoTest, OnlyAFileLargerThanTheAreaIsReadAhead) {
  static char area[4000];
  dir_.Write("SMALL.DAT", std::string(4000, 's'));
  Handle h = OpenFile("SMALL.DAT", 0);
  EXPECT_FALSE(StartReadAhead(h, area, sizeof area, 1000));
  EXPECT_EQ(Close(h), kOk);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_FALSE(StartReadAhead(Handle(pipeEnds[0]), area, sizeof area, 1000));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST_F(BackgroundIoTest, AReadFaultTakesNoPieceAndClosingStopsTheThread) {
  static char area[3000];
  std::string bytes = Numbered(20 * 1000);
  dir_.Write("BIG.DAT", bytes);
  Handle h = OpenFile("BIG.DAT", 0);
  ASSERT_TRUE(StartReadAhead(h, area, sizeof area, 1000));
  InjectFault(FaultCall::kRead, kAccessDenied, 1, 3);
  std::string all;
  for (int call = 1; call <= 6; ++call) {
    char* data = nullptr;
    uint16_t got = 0;
    uint16_t error = ReadAhead(h, &data, &got);
    EXPECT_EQ(error, call == 4 ? kAccessDenied : kOk) << call;
    if (error == kOk) all.append(data, got);
  }
  EXPECT_EQ(all, bytes.substr(0, 5000));
  // The thread is ahead of the caller, or waits for room: either way the close ends it.
  EXPECT_EQ(Close(h), kOk);
}

TEST_F(BackgroundIoTest, WritesBehindReachTheFileAndReportAsWriteDoes) {
  // Two halves of an area written in turn, as the text layer's stage does; the faulted write's
  // result comes at its wait.
  struct Case {
    const char* name;
    uint16_t faultCode;  // the third write's; 0xFFFE for none
    uint16_t error;
    uint32_t written;
    size_t kept;
  } cases[] = {
      {"no fault", 0xFFFE, kOk, 3000, 5 * 3000},
      {"a disk that fills", kShortWrite, kOk, 1500, 2 * 3000 + 1500},
      {"a full disk", 0, kOk, 0, 2 * 3000},
      {"a refusal", kAccessDenied, kAccessDenied, 0, 2 * 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = Numbered(5 * 3000);
    Handle h = 0;
    ASSERT_EQ(Create("C:\\OUT.DAT", &h), kOk);
    if (c.faultCode != 0xFFFE) InjectFault(FaultCall::kWrite, c.faultCode, 1, 2);
    static char halves[2][3000];
    uint16_t error = kOk;
    uint32_t written = 0, asked = 0;
    for (int i = 0; i < 5; ++i) {
      char* half = halves[i % 2];
      if (i >= 2) {
        error = WaitWrite(h, &written, &asked);
        if (error != kOk || written != asked) break;
      }
      bytes.copy(half, 3000, size_t(i) * 3000);
      StartWrite(h, half, 3000);
    }
    if (error == kOk && written == asked) error = WaitWrite(h, &written, &asked);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(asked, 3000u);
    EXPECT_EQ(Close(h), kOk);
    EXPECT_EQ(dir_.Read("OUT.DAT"), bytes.substr(0, c.kept));
  }
}

TEST_F(BackgroundIoTest, AWriteBehindLeavesAClosedPipeAnErrorForTheCaller) {
  // In a fresh process, whose first write is the thread's: a later write to a pipe nobody reads
  // is still an error the program reports, not SIGPIPE.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this] {
    Handle h = 0;
    if (Create("C:\\OUT.DAT", &h) != kOk) _exit(3);
    StartWrite(h, "behind", 6);
    uint32_t written = 0, asked = 0;
    if (WaitWrite(h, &written, &asked) != kOk || written != 6) _exit(4);
    int ends[2];
    if (pipe(ends) != 0) _exit(5);
    ::close(ends[0]);
    uint16_t n = 0;
    _exit(Write(Handle(ends[1]), "x", 1, &n) != kOk ? 0 : 6);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dos
