// A DEL that a start carries out itself must leave exactly what our command processor leaves
// when it runs as a child. Each tail runs twice on the same files: through our command
// processor (build/libexec/vorlix/command, which this test finds as its own) and through a copy
// of it, which is another file and so is always started.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/fault.h"
#include "platform/own_delete.h"
#include "platform/process.h"
#include "tests/support/child.h"

namespace dos {
namespace {

using testsupport::TempDir;

// Every name below the directory, with "/" after a directory's name.
void List(const std::string& dir, const std::string& prefix, std::vector<std::string>* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string path = dir + "/" + name;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      out->push_back(prefix + name + "/");
      List(path, prefix + name + "/", out);
    } else {
      out->push_back(prefix + name);
    }
  }
  closedir(d);
  std::sort(out->begin(), out->end());
}

long ChildPageFaults() {
  struct rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_minflt;
}

struct Outcome {
  uint16_t startError = 0;
  int status = -1;
  bool childRan = false;
  std::vector<std::string> left;
};

// The same files for every run: work files of a run, a link, a directory, an upload.
Outcome RunTail(const std::string& program, const std::string& tail) {
  TempDir drive;
  for (const char* name :
       {"del.@@@", "del", "FILE_ID.DIZ", "a.txt", "b.tmp", "c.tmp", "sub/inner.txt", "UP/GAME.ARJ"})
    drive.Write(name, "x\r\n");
  EXPECT_EQ(symlink("a.txt", drive.Path("link.txt").c_str()), 0);
  char saved[4096];
  EXPECT_NE(getcwd(saved, sizeof saved), nullptr);
  EXPECT_EQ(chdir(drive.path().c_str()), 0);
  setenv("DOS_DRIVES", ("C=" + drive.path()).c_str(), 1);
  std::string error;
  EXPECT_TRUE(ConfigureDrives({{'C', drive.path()}}, drive.path(), &error)) << error;
  Outcome o;
  long faults = ChildPageFaults();
  o.startError = Exec(program, tail, &o.status);
  o.childRan = ChildPageFaults() != faults;
  EXPECT_EQ(chdir(saved), 0);
  List(drive.path(), "", &o.left);
  return o;
}

TEST(OwnDeleteEndToEndTest, LeavesWhatTheCommandProcessorLeaves) {
  std::string own = OwnCommandProcessor();
  ASSERT_EQ(access(own.c_str(), X_OK), 0) << own;
  TempDir copyDir;
  std::string copy = copyDir.Path("command");
  ASSERT_EQ(std::system(("cp " + own + " " + copy).c_str()), 0);

  struct Case {
    const char* tail;
    bool inProcess;
  } cases[] = {
      // The rows' own deletions, and the spellings the command processor takes.
      {"/C del del.@@@ > nul", true},
      {"/C del del. >nul", true},
      {"/C del file_id.diz > nul ", true},
      {"/c ERASE A.TXT >NUL", true},
      {"/C del C:\\UP\\GAME.ARJ > nul", true},
      {"/C del sub\\inner.txt > nul", true},
      // Nothing to delete: a missing name, a directory, a link.
      {"/C del missing.txt > nul", true},
      {"/C del sub > nul", true},
      {"/C del link.txt > nul", true},
      // Left to the command processor: wild cards, a directory's files, the current drive's
      // root, two names, a switch, output kept or sent to a file.
      {"/C del *.tmp > nul", false},
      {"/C del sub\\ > nul", false},
      {"/C del \\a.txt > nul", false},
      {"/C del a.txt b.tmp > nul", false},
      {"/C del /p a.txt > nul", false},
      {"/C del a.txt > out.txt", false},
      {"/C del a.txt >> nul", false},
      {"/C copy a.txt d.txt > nul", false},
  };
  for (const Case& c : cases) {
    Outcome ours = RunTail(own, c.tail);
    Outcome child = RunTail(copy, c.tail);
    EXPECT_EQ(ours.startError, kOk) << c.tail;
    EXPECT_EQ(ours.status, child.status) << c.tail;
    EXPECT_EQ(ours.left, child.left) << c.tail;
    EXPECT_EQ(ours.childRan, !c.inProcess) << c.tail;
    EXPECT_TRUE(child.childRan) << c.tail;
  }
}

TEST(OwnDeleteEndToEndTest, AStartFaultStillFailsTheDeletion) {
  // The fault seam counts the start whether or not a process is made.
  TempDir drive;
  drive.Write("del.@@@", "x");
  std::string error;
  ASSERT_TRUE(ConfigureDrives({{'C', drive.path()}}, drive.path(), &error)) << error;
  InjectFault(FaultCall::kExec, kAccessDenied);
  EXPECT_EQ(Exec(OwnCommandProcessor(), "/C del C:\\del.@@@ > nul"), kAccessDenied);
  ClearFaults();
  struct stat st;
  EXPECT_EQ(lstat(drive.Path("del.@@@").c_str(), &st), 0);
}

}  // namespace
}  // namespace dos
