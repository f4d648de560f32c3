#include "platform/host_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "tests/support/child.h"

namespace dos {
namespace {

using testsupport::TempDir;

// A process that is there and not a zombie waiting to be reaped.
bool Alive(const std::string& pid) {
  for (int i = 0; i < 100; ++i) {
    std::string stat = testsupport::PathExists("/proc/" + pid + "/stat")
                           ? testsupport::ReadFile("/proc/" + pid + "/stat")
                           : std::string();
    size_t close = stat.rfind(')');
    if (stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z") {
      return false;
    }
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

class HostProgramTest : public ::testing::Test {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = dir_.Write(name, text);
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }
  HostRun Run(std::vector<std::string_view> words, int timeoutMs = 10000) {
    HostRun run;
    RunHostProgram(words, timeoutMs, &run);
    return run;
  }
  TempDir dir_;
};

TEST_F(HostProgramTest, WordsReachTheProgramAsTheyAreWithoutAShell) {
  std::string echo = Script("args.sh",
                            "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n"
                            "printf '\\r\\nsecond line\\n'; echo oops >&2; exit 3\n");
  HostRun run = Run({echo, "a b", "$(touch x)", ";", "*"});
  EXPECT_EQ(run.startError, 0);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_FALSE(run.timedOut);
  EXPECT_STREQ(run.firstLine, "[a b][$(touch x)][;][*]");
  EXPECT_STREQ(run.firstErrorLine, "oops");
  EXPECT_FALSE(testsupport::PathExists(dir_.Path("x")));
}

TEST_F(HostProgramTest, NamesAreLookedUpAlongPathAndStartErrorsAreDosCodes) {
  EXPECT_EQ(Run({"true"}).exitStatus, 0);
  EXPECT_EQ(Run({"false"}).exitStatus, 1);
  EXPECT_EQ(Run({"no-such-scanner-anywhere"}).startError, 2);
  EXPECT_EQ(Run({dir_.Path("missing")}).startError, 2);
  std::string plain = dir_.Write("plain.txt", "not a program\n");
  EXPECT_EQ(Run({plain}).startError, 5);
  // Reads nothing from the terminal: standard input is the null device.
  EXPECT_EQ(Run({"cat"}).exitStatus, 0);
  // A long output does not block the program on a full pipe.
  HostRun yes = Run({"head", "-c", "1000000", "/dev/zero"});
  EXPECT_EQ(yes.exitStatus, 0);
}

TEST_F(HostProgramTest, AProgramMissingBehindADirectoryNotSearchableIsNotThere) {
  // A PATH that starts with a directory the user may not search (root's own, on a board run by
  // another user): a missing program is still not there, a file that is no program still cannot
  // run. Root searches every directory, so the child runs as nobody then.
  std::string closed = dir_.Path("closed");
  ASSERT_EQ(mkdir(closed.c_str(), 0), 0);
  std::string plainDir = dir_.Path("plain");
  ASSERT_EQ(mkdir(plainDir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  dir_.Write("plain/notes", "not a program\n");
  auto run = [&](const char* name) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    setenv("PATH", (closed + ":" + plainDir + ":/usr/bin:/bin").c_str(), 1);
    _exit(Run({name}).startError);
  };
  EXPECT_EXIT(run("no-such-scanner-anywhere"), ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(run("notes"), ::testing::ExitedWithCode(5), "");
  chmod(closed.c_str(), 0700);
}

TEST_F(HostProgramTest, AProgramIsFoundAsItWouldBeStarted) {
  EXPECT_TRUE(HostProgramFound("sh"));
  EXPECT_TRUE(HostProgramFound("/bin/sh"));
  EXPECT_FALSE(HostProgramFound("no-such-scanner-anywhere"));
  EXPECT_FALSE(HostProgramFound(dir_.Write("plain.txt", "text")));
  EXPECT_FALSE(HostProgramFound(dir_.path()));
  EXPECT_FALSE(HostProgramFound(""));
}

TEST_F(HostProgramTest, AProgramPastItsTimeIsKilledWithWhatItStarted) {
  std::string slow = Script("slow.sh", "#!/bin/sh\necho started\nsleep 30 &\necho $! > " +
                                           dir_.Path("child") + "\nsleep 30\n");
  auto start = std::chrono::steady_clock::now();
  HostRun run = Run({slow}, 300);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(run.timedOut);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_STREQ(run.firstLine, "started");
  EXPECT_LT(took, std::chrono::seconds(5));
  // The background sleep was in the program's process group and went with it.
  std::string child = dir_.Read("child");
  while (!child.empty() && child.back() == '\n') child.pop_back();
  EXPECT_FALSE(Alive(child)) << "helper " << child << " still runs";

  EXPECT_TRUE(Run({"sh", "-c", "exec >&- 2>&-; sleep 30"}, 300).timedOut);
  EXPECT_EQ(Run({"sh", "-c", "kill -SEGV $$"}).signal, SIGSEGV);
}

TEST_F(HostProgramTest, HostPathsOfDosPaths) {
  std::string error;
  ASSERT_TRUE(ConfigureDrives({{'C', dir_.path()}}, dir_.path(), &error)) << error;
  dir_.Write("UP/game.zip", "x");
  char path[4096];
  ASSERT_TRUE(HostPathOf("C:\\UP\\GAME.ZIP", path, sizeof path));
  EXPECT_EQ(std::string(path), dir_.Path("UP/game.zip"));
  EXPECT_FALSE(HostPathOf("NUL", path, sizeof path));
  EXPECT_FALSE(HostPathOf("Q:\\GAME.ZIP", path, sizeof path));
  char tiny[4];
  EXPECT_FALSE(HostPathOf("C:\\UP\\GAME.ZIP", tiny, sizeof tiny));
}

}  // namespace
}  // namespace dos
