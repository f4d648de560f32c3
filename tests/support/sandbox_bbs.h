// Test support: a sandbox BBS for whole runs of vorlix (and the tools) as child processes.
//
// C: is the BBS, with C:\WORK the current directory and uploads in C:\UP; D: holds PCBoard's
// files, D:\PCB\PCBOARD.DAT naming the caller log D:\PCB\CALLER (no node number). C:\VORLIX.CNF
// switches every optional step off. A test changes any of it after construction.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/expected_text.h"

namespace testsupport {

// The configuration's 24 lines with every optional step off; statistics style 1.
std::vector<std::string> QuietConfiguration();

// PCBOARD.DAT of `count` lines; line n holds "LINE n" unless given.
std::string PcbDat(int count, const std::map<int, std::string>& lines);

// The time the standard entry files' date (12-22-26) belongs to, for faketime.
inline const std::string kSandboxTime = "2026-12-22 12:00:00";

// A member to pack: its name, bytes and, when given, its date ("1994-11-07 12:00", UTC).
struct Member {
  std::string name;
  std::string bytes;
  std::string date{};
};

// How one program runs in the sandbox.
struct SandboxRun {
  std::vector<std::string> env{};    // "NAME=VALUE", replacing the sandbox's own
  std::vector<std::string> unset{};  // names removed, the sandbox's own too
  std::string faketime{};            // not empty: run under faketime at this time, file dates real
  std::string input{};               // bytes on standard input
  std::string program{};             // empty: build/bin/vorlix
  std::string cwd{};                 // a sandbox path such as "c/WORK2"; empty: C:\WORK
  // Other runs append to the same files at the same time: what this run appended cannot be
  // told apart, so the checks of what PCBoard reads are left out.
  bool concurrent = false;
};

// The files a run of vorlix writes for PCBoard, taken before the run; Check, after it, fails the
// test for whatever PCBoard would misread (tests/support/pcboard_reader.h): the caller log's
// added lines always, the entry file (or with `local` the DIR file's new entry) when the run
// ended with 0 or 100 (a run that ended through an error may leave it half written).
class BoardFilesWatch {
 public:
  BoardFilesWatch(const std::string& callerLog, const std::string& entryFile, bool local);
  void Check(int exitCode) const;

 private:
  struct Snapshot {
    std::string path;
    bool existed = false;
    std::string bytes;
  };
  static Snapshot Take(const std::string& path);
  static bool Changed(const Snapshot& before, std::string* after);
  Snapshot log_, entry_;
  bool local_;
};

class SandboxBbs {
 public:
  SandboxBbs();

  // Runs the program in C:\WORK with DOS_DRIVES, PCBDAT=D:\PCB, COMSPEC naming our command
  // processor, LC_ALL=C, NO_COLOR=1 and TZ=UTC; PCBNODE, CLICOLOR_FORCE and RETRY_COUNT unset.
  // A run of vorlix (any copy) is checked as PCBoard reads what it wrote (BoardFilesWatch, with
  // the caller log and the file of parameter 3 found as vorlix finds them).
  ChildResult Run(const std::vector<std::string>& args, const SandboxRun& run = {}) const;
  // The arguments of PCBoard's upload test: C:\VORLIX.CNF, the upload, C:\UP\ENTRY.
  static std::vector<std::string> Upload(const std::string& upload);

  // Writes C:\VORLIX.CNF.
  void Configure(const std::vector<std::string>& lines) const;

  // Packs the members with Debian's zip or arj ("zip", "arj"; switches after the command's own)
  // into archive, a path inside the sandbox.
  void Pack(const std::string& packer, const std::string& archive,
            const std::vector<Member>& members,
            const std::vector<std::string>& switches = {}) const;

  // A command processor in front of ours, to make one command of a run fail, pause or stop; its
  // host path, for COMSPEC. By the run's environment: a command whose tail holds VX_SKIP is not
  // run; one whose tail holds VX_INSTEAD_OF runs as the tail VX_INSTEAD; one whose tail holds
  // VX_HOLD_AFTER runs, then the file VX_MARK is made and the front
  // sleeps VX_HOLD seconds; one whose tail holds VX_AFTER_OF runs, then the host shell runs
  // VX_AFTER (in the command's directory) and the command's exit status is returned; one whose
  // tail holds VX_KILL_AT is started in a session of its own
  // and, VX_DELAY seconds later, killed with everything it started, and vorlix with it, as a
  // crash would stop them. Every other command goes to ours as it is.
  std::string FrontCommandProcessor() const;

  // Paths inside the sandbox: "c/UP/ENTRY" is C:\UP\ENTRY.
  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    dir_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return dir_.Read(relative); }
  bool Exists(const std::string& relative) const { return PathExists(dir_.Path(relative)); }
  const std::string& Root() const { return dir_.path(); }
  // Every file in the sandbox with its bytes, by its path inside it.
  std::map<std::string, std::string> Contents() const;

 private:
  TempDir dir_;
};

}  // namespace testsupport
