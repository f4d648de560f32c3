// Test support: run a real program as a child process, and scratch directories.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ChildOptions {
  std::string cwd;                   // empty: the test's own current directory
  std::vector<std::string> env;      // "NAME=VALUE", added to or overriding the environment
  std::vector<std::string> unset;    // names removed from the environment
  std::string input;                 // bytes on standard input (then end of input)
  std::vector<std::string> wrapper;  // run under this, e.g. {"faketime", "2026-12-22 12:00:00"}
};

struct ChildResult {
  int exitCode = -1;  // -1 when killed by a signal
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs program with args (not through a shell) and waits.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options = {});

// build/bin/NAME and build/libexec/vorlix/NAME.
std::string BinPath(const std::string& name);
std::string LibexecPath(const std::string& name);
// A file of the source tree, by its path from the top.
std::string SourcePath(const std::string& relative);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);
// The names in a directory (without "." and ".."), sorted; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& path);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + relative; Write creates the directories on the way.
  std::string Path(const std::string& relative) const;
  std::string Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace testsupport
