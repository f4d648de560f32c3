// The command processor run as Vorlix runs it: one "/C" tail, on a scratch drive C:.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "standins/tests/standin_env.h"

namespace standins_test {
namespace {

class CommandTest : public StandinTest {
 protected:
  struct Seen {
    std::string commandLine;  // the process's, as /proc shows it, words joined by blanks
    int exitCode = -1;
  };
  // Runs "/C tail" with standard input on a pipe and, once the process waits in a read of
  // standard input, takes its command line; then writes input and ends the input.
  Seen CommandLineWhileReading(const std::string& tail, const std::string& input) const {
    std::string program = testsupport::LibexecPath("command");
    std::vector<std::string> words = {program, tail};
    // The drive and time zone of Command's runs, ahead of the test's own environment.
    testsupport::ChildOptions options = Options("");
    std::vector<std::string> env = options.env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string_view(*e).substr(0, 11) != "DOS_DRIVES=") env.push_back(*e);
    std::vector<char*> argv, envp;
    for (auto& w : words) argv.push_back(w.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int in[2];
    if (pipe(in) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(in[0], 0);
      dup2(null, 1);
      close(in[1]);
      if (chdir(options.cwd.c_str()) == 0) execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(in[0]);
    Seen seen;
    std::string proc = "/proc/" + std::to_string(pid);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      // The system call it waits in: read (0) of descriptor 0.
      if (testsupport::ReadFile(proc + "/syscall").starts_with("0 0x0 ")) {
        seen.commandLine = testsupport::ReadFile(proc + "/cmdline");
        break;
      }
      usleep(1000);
    }
    std::replace(seen.commandLine.begin(), seen.commandLine.end(), '\0', ' ');
    if (!seen.commandLine.empty()) seen.commandLine.pop_back();
    ssize_t written = write(in[1], input.data(), input.size());
    (void)written;
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    seen.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return seen;
  }
};

TEST_F(CommandTest, CopyToTheDriveRootAndOntoItself) {
  Write("pcb/DIR1", "dir file", Utc(1994, 5, 6, 7, 8, 10));
  ChildResult r = Command("/C copy C:\\PCB\\dir1 \\vx.bak > nul", "pcb");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Read("vx.bak"), "dir file");
  struct stat st;
  stat(Path("vx.bak").c_str(), &st);
  EXPECT_EQ(st.st_mtime, Utc(1994, 5, 6, 7, 8, 10));  // COPY keeps the date
  r = Command("/C copy C:\\PCB\\DIR1 C:\\PCB");
  EXPECT_EQ(r.out, "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  r = Command("/C copy C:\\NONE.TXT C:\\X.TXT");
  EXPECT_EQ(r.out, "File not found - C:\\NONE.TXT\r\n        0 file(s) copied\r\n");
  EXPECT_NE(r.exitCode, 0);
  r = Command("/C COPY C:\\PCB\\*.* C:\\");
  EXPECT_EQ(LineWith(r.out, "copied"), "        1 file(s) copied");
}

TEST_F(CommandTest, MoveIntoADirectoryAndAcrossFileSystems) {
  Write("up/GAME.ARJ", "arj bytes");
  Host("/bin/mkdir", {"$$VXRP.1"});
  EXPECT_EQ(Command("/C Move C:\\UP\\GAME.ARJ $$VXRP.1 > nul").exitCode, 0);
  EXPECT_EQ(Read("$$VXRP.1/GAME.ARJ"), "arj bytes");
  EXPECT_FALSE(Exists("up/GAME.ARJ"));
  // /dev/shm is another file system than the temporary directory on most hosts; the move
  // must work either way.
  if (!testsupport::PathExists("/dev/shm")) GTEST_SKIP() << "no /dev/shm to move across to";
  testsupport::ChildOptions o = Options("");
  std::string shm = "/dev/shm/vorlix-move-" + std::to_string(getpid());
  Host("/bin/mkdir", {"-p", shm});
  o.env = {"DOS_DRIVES=C=" + drive.path() + ";D=" + shm, "TZ=UTC"};
  ChildResult r = RunChild(testsupport::LibexecPath("command"),
                           {"/C move C:\\$$VXRP.1\\GAME.ARJ D:\\ > nul"}, o);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(testsupport::ReadFile(shm + "/GAME.ARJ"), "arj bytes");
  EXPECT_FALSE(Exists("$$VXRP.1/GAME.ARJ"));
  RunChild("/bin/rm", {"-rf", shm});
  EXPECT_EQ(Command("/C move C:\\NONE.ZIP C:\\UP").out, "File not found - C:\\NONE.ZIP\r\n");
}

TEST_F(CommandTest, DelWithWildCardsAndItsMessages) {
  Write("del.7", "x");
  Write("del.@@@", "y");
  Write("file_id.diz", "z");
  Write("KEEP.TXT", "k");
  EXPECT_EQ(Command("/C del del.@@@ > nul").exitCode, 0);
  EXPECT_EQ(Command("/C del FILE_ID.DIZ > nul ").exitCode, 0);
  EXPECT_EQ(Command("/C ERASE DEL.* >nul").exitCode, 0);
  EXPECT_FALSE(Exists("del.7"));
  EXPECT_FALSE(Exists("del.@@@"));
  EXPECT_FALSE(Exists("file_id.diz"));
  EXPECT_TRUE(Exists("KEEP.TXT"));
  ChildResult r = Command("/C del file_id.diz");
  EXPECT_EQ(r.out, "File not found\r\n");
  EXPECT_NE(r.exitCode, 0);
}

// A file DEL cannot remove is named as DOS does and fails the command; the others still go.
TEST_F(CommandTest, DelThatCannotRemoveAFileSaysSoAndFails) {
  struct Case {
    const char* what;
    std::string fault;  // DOS_FAULT of the command processor
    std::string out;
    bool failed;
    std::string left;  // the files still there
  } const cases[] = {
      {"each removed", "", "", false, ""},
      {"the second refused", "delete:2", "Access denied\r\n", true, "DEL.2"},
      {"the first refused", "delete:1:32", "Access denied\r\n", true, "DEL.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"DEL.1", "DEL.2", "DEL.3"}) Write(name, "x");
    ChildResult r = Command("/C DEL DEL.*", "", {"DOS_FAULT=" + c.fault});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.exitCode != 0, c.failed);
    std::string left;
    for (const char* name : {"DEL.1", "DEL.2", "DEL.3"})
      if (Exists(name)) left += name;
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(CommandTest, TypeAppendsUpToCtrlZ) {
  Write("up/NOTES.TXT", "The upload\r\n");
  Write("pcb/TCMT.TXT",
        "Our comment\r\n\x1a"
        "after the end");
  EXPECT_EQ(Command("/C TYPE  C:\\PCB\\TCMT.TXT >> C:\\UP\\NOTES.TXT").exitCode, 0);
  EXPECT_EQ(Read("up/NOTES.TXT"), "The upload\r\nOur comment\r\n");
  EXPECT_EQ(Command("/C type c:\\pcb\\tcmt.txt").out, "Our comment\r\n");
  EXPECT_EQ(Command("/C TYPE C:\\NONE.TXT").out, "File not found - C:\\NONE.TXT\r\n");
}

// Comments longer than one write (TYPE copies 64 KB at a time), appended by many commands at
// once: each arrives whole.
TEST_F(CommandTest, ConcurrentAppendsArriveWhole) {
  constexpr int kWriters = 50;
  auto comment = [](int n) { return std::string(150000, char('A' + n % 26)) + "\r\n"; };
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Write("up/NOTES.TXT", "");
    for (int n = 0; n < kWriters; ++n) Write("pcb/C" + std::to_string(n), comment(n));
    std::vector<std::thread> writers;
    for (int n = 0; n < kWriters; ++n) {
      writers.emplace_back([this, n] {
        Command("/C TYPE C:\\PCB\\C" + std::to_string(n) + " >> C:\\UP\\NOTES.TXT");
      });
    }
    for (std::thread& t : writers) t.join();
    std::vector<std::string> got = Lines(Read("up/NOTES.TXT")), want;
    for (int n = 0; n < kWriters; ++n) want.push_back(comment(n).substr(0, 150000));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(got == want) << got.size() << " lines";
  }
}

TEST_F(CommandTest, RedirectionsWithAndWithoutBlanks) {
  Write("in.txt", "abc\r\n");
  EXPECT_EQ(Command("/C type in.txt>out1.txt").exitCode, 0);
  EXPECT_EQ(Read("out1.txt"), "abc\r\n");
  EXPECT_EQ(Command("/C type in.txt >>out1.txt").exitCode, 0);
  EXPECT_EQ(Read("out1.txt"), "abc\r\nabc\r\n");
  Write("sub/keep", "");
  EXPECT_EQ(Command("/C type in.txt > sub\\NUL").out, "");  // NUL in any directory
  EXPECT_EQ(Command("/C type in.txt > Nul.txt").out, "");
  EXPECT_FALSE(Exists("Nul.txt"));
  EXPECT_NE(Command("/C type in.txt > C:\\NO\\SUCH\\DIR\\x").exitCode, 0);
}

TEST_F(CommandTest, ProgramsAreFoundTheDosWayAndShellSyntaxIsInert) {
  // A program in the current directory wins, with or without .EXE, in any case.
  Write("bin/Hello", "#!/bin/sh\necho hello \"$@\"\nexit 3\n");
  chmod(Path("bin/Hello").c_str(), 0755);
  ChildResult r = Command("/C HELLO.EXE a;b $(id) `id` | x > C:\\out.txt", "bin");
  EXPECT_EQ(r.exitCode, 3);  // the program's status is ours
  EXPECT_EQ(Read("out.txt"), "hello a;b $(id) `id` | x\n");
  // Our own directory before PATH: "pkzip" is the stand-in, not a host program.
  r = Command("/C pkzip");
  EXPECT_NE(r.out.find("PKZIP (Vorlix stand-in)"), std::string::npos);
  // A file that may not be run is no program: extracted files never become commands.
  Write("bin/EVIL", "#!/bin/sh\necho ran\n");
  r = Command("/C EVIL", "bin", {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(r.out, "Bad command or file name\r\n");
  EXPECT_NE(r.exitCode, 0);
  r = Command("/C NOSUCHPROGRAM x y > nul");
  EXPECT_EQ(r.out, "");  // the message follows the redirection, as on DOS
  EXPECT_NE(r.exitCode, 0);
  r = Command("/C NOSUCHPROGRAM");
  EXPECT_EQ(r.out, "Bad command or file name\r\n");
  // PATH is searched last.
  r = Command("/C true", "", {"PATH=/bin:/usr/bin"});
  EXPECT_EQ(r.exitCode, 0);
}

// Our pkzip runs in the command processor's own process when the program found is the command
// processor's own file; any other program of the name, found first, is started as a program of
// its own: a copy of ours, or a sysop's.
TEST_F(CommandTest, OnlyTheStandInThatIsThisProgramRunsInItsProcess) {
  if (!testsupport::PathExists("/proc/self/syscall")) GTEST_SKIP() << "no /proc/PID/syscall";
  Write("FILE.TXT", "text");
  Host("/usr/bin/zip", {"-q", "GAME.ZIP", "FILE.TXT"});
  char cwd[PATH_MAX];
  ASSERT_NE(realpath(drive.path().c_str(), cwd), nullptr);
  std::string own = testsupport::LibexecPath("command");
  const std::string tail = "/C PKZIP -Z C:\\GAME.ZIP";
  struct Case {
    const char* what;
    std::string inCurrentDirectory;  // the PKZIP put there, "" for none
    std::string commandLine;
    bool commented;  // the input became the ZIP comment (else the script's MARKER file)
  } const cases[] = {
      {"the stand-in", "", own + " " + tail, true},
      {"a copy of it", testsupport::ReadFile(own), "PKZIP -Z C:\\GAME.ZIP", true},
      {"a script", "#!/bin/sh\nread line\necho \"$line\" > MARKER\n",
       "/bin/sh " + std::string(cwd) + "/PKZIP -Z C:\\GAME.ZIP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(Path("PKZIP").c_str());
    if (!c.inCurrentDirectory.empty()) {
      Write("PKZIP", c.inCurrentDirectory);
      chmod(Path("PKZIP").c_str(), 0755);
    }
    std::string input = std::string("A ") + c.what + "\n";
    Seen seen = CommandLineWhileReading(tail, input);
    EXPECT_EQ(seen.commandLine, c.commandLine);
    EXPECT_EQ(seen.exitCode, 0);
    std::string comment = RunChild("/usr/bin/unzip", {"-z", Path("GAME.ZIP")}).out;
    EXPECT_EQ(comment.find(input) != std::string::npos, c.commented) << comment;
    EXPECT_EQ(Exists("MARKER") && Read("MARKER") == input, !c.commented);
  }
}

}  // namespace
}  // namespace standins_test
