#include "platform/keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace bios {
namespace {

// The keys ReadKey gives for bytes on a pipe, read until count keys came.
std::vector<int> KeysFor(const std::string& bytes, size_t count) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fds[1]);
  SetInputDescriptor(fds[0]);
  std::vector<int> keys;
  while (keys.size() < count) keys.push_back(ReadKey());
  SetInputDescriptor(0);
  close(fds[0]);
  return keys;
}

TEST(ReadKey, DecodesPipedBytesAndEndsWithEnter) {
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"ab\r", {'a', 'b', 13, 13, 13}},  // the end of input reads as Enter, again and again
      {"", {13, 13}},
      {"\x03\b\x80\xFF", {3, 8, 0x80, 0xFF, 13}},
      {"\x1b[A\x1b[B\x1b[D\x1b[C", {0, 'H', 0, 'P', 0, 'K', 0, 'M', 13}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF\x1bOA", {0, 'G', 0, 'O', 0, 'G', 0, 'O', 0, 'H', 13}},
      {"\x1b[1~\x1b[7~\x1b[4~\x1b[8~\x1b[3~", {0, 'G', 0, 'G', 0, 'O', 0, 'O', 0, 'S', 13}},
      {"\x1b", {27, 13}},
      {"\x1bx", {27, 'x', 13}},
      {"\x1b[", {27, '[', 13}},
      // A sequence for a key we do not know is dropped whole, never typed.
      {"\x1b[1;5Az\x1b[15~y\x1b[Zq", {'z', 'y', 'q', 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysFor(c.bytes, c.keys.size()), c.keys) << c.bytes;
}

// A terminal is raw only while a key is read, and is put back however the process ends.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    ASSERT_TRUE(before_.c_lflag & ECHO);
    ASSERT_TRUE(before_.c_lflag & ICANON);
  }
  void TearDown() override {
    SetInputDescriptor(0);
    close(master_);
    close(slave_);
  }
  void ExpectRestored() {
    struct termios now;
    ASSERT_EQ(tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
  }
  int master_ = -1, slave_ = -1;
  struct termios before_;
};

bool IsRaw(int fd) {
  struct termios now;
  return tcgetattr(fd, &now) == 0 && !(now.c_lflag & ECHO);
}

TEST_F(TerminalTest, ReadsKeysRawAndRestoresTheModeAfterEachKey) {
  // Each key is typed once the reader has the terminal raw, as a person types.
  std::vector<std::string> typed = {"a", "\r", "\x03", "\x1b[D"};
  std::atomic<int> wanted{-1};
  std::thread typist([&] {
    for (int i = 0; i < int(typed.size()); ++i) {
      while (wanted.load() != i || !IsRaw(slave_)) usleep(1000);
      EXPECT_EQ(write(master_, typed[i].data(), typed[i].size()), ssize_t(typed[i].size()));
    }
  });
  SetInputDescriptor(slave_);
  std::vector<int> keys;
  for (int i = 0; i < 5; ++i) {
    wanted.store(i);
    keys.push_back(ReadKey());
    if (i < 4) {
      EXPECT_FALSE(IsRaw(slave_)) << i;  // back to normal after every key
    }
  }
  typist.join();
  EXPECT_EQ(keys, (std::vector<int>{'a', 13, 3, 0, 'K'}));  // Ctrl-C is a key, no signal
  ExpectRestored();
  // Nothing was echoed while the keys were read.
  struct pollfd p = {master_, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 50), 0);
}

TEST_F(TerminalTest, RestoresTheModeWhenASignalEndsTheWait) {
  pid_t pid = fork();
  if (pid == 0) {
    SetInputDescriptor(slave_);
    ReadKey();
    _exit(0);
  }
  // Wait until the child has the terminal raw, then end it.
  for (int i = 0; i < 500 && !IsRaw(slave_); ++i) usleep(10000);
  kill(pid, SIGTERM);
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  ExpectRestored();
}

}  // namespace
}  // namespace bios
