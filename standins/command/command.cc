// command: the command processor. Runs the one command line of "/C command" and ends with the
// command's exit status; nothing is ever handed to a host shell.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/program_name.h"
#include "standins/command/internal_commands.h"
#include "standins/command/program_lookup.h"
#include "standins/common/host_files.h"
#include "standins/common/startup.h"
#include "standins/programs/programs.h"

namespace {

using standins::Say;

// Points standard input or output at the redirection's file; NUL is the null device and CON
// leaves the console where it is.
bool Redirect(const dos::Redirection& r) {
  dos::ResolvedPath resolved;
  uint16_t error = dos::ResolvePath(r.target, &resolved);
  if (error == 0 && resolved.device == dos::Device::kCon) return true;
  std::string host = resolved.device == dos::Device::kNul ? "/dev/null" : resolved.hostPath;
  int fd = -1;
  if (error == 0) {
    if (r.kind == dos::Redirection::kInput)
      fd = open(host.c_str(), O_RDONLY);
    else if (r.kind == dos::Redirection::kOutput)
      fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
      fd = open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  if (fd < 0) {
    Say(r.kind == dos::Redirection::kInput ? "File not found" : "File creation error");
    return false;
  }
  int target = r.kind == dos::Redirection::kInput ? 0 : 1;
  std::fflush(stdout);
  dup2(fd, target);
  close(fd);
  // Other processes may append to the same file: the record lock on the file is held until
  // the command ends (it survives the start of the program, and only our own close of the
  // file would let it go).
  if (r.kind == dos::Redirection::kAppend && dos::LockFile(dos::Handle(target)) != 0) {
    Say("Sharing violation");
    return false;
  }
  return true;
}

// The built-in stand-in the found program is: the file is this very program, under a stand-in's
// name. Null for any other file.
standins::ProgramEntry BuiltinFound(const std::string& program) {
  standins::ProgramEntry entry = standins::BuiltinStandin(platform::ProgramName(program));
  struct stat found, self;
  if (entry == nullptr || stat(program.c_str(), &found) != 0 || stat("/proc/self/exe", &self) != 0)
    return nullptr;
  return found.st_dev == self.st_dev && found.st_ino == self.st_ino ? entry : nullptr;
}

}  // namespace

int standins::CommandMain(int argc, char** argv) {
  // The tail is taken as it stands: the drive layer must not rewrite "/C ..." as a host path.
  std::string error;
  if (!dos::Startup(1, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  std::string_view line;
  if (!dos::CommandOfTail(tail, &line)) {
    Say("Usage: command /C command line");
    return 1;
  }
  dos::CommandLine parsed;
  if (!dos::ParseCommandLine(line, &parsed, &error)) {
    Say(error.c_str());
    return 1;
  }
  for (const auto& r : parsed.redirections)
    if (!Redirect(r)) return 1;
  if (parsed.words.empty()) return 0;

  int status = 0;
  if (command::RunInternal(parsed.words, &status)) return status;

  std::vector<std::string> dirs = command::SearchDirectories(
      standins::HostCurrentDirectory(), dos::ProgramHostDirectory(), dos::GetEnv("PATH"));
  std::string program = command::FindProgram(parsed.words[0], dirs);
  if (program.empty()) {
    Say("Bad command or file name");
    return 1;
  }
  std::vector<char*> args;
  for (auto& w : parsed.words) args.push_back(w.data());
  args.push_back(nullptr);
  // One of our own stand-ins runs here, saving the start of a process; any other file, a
  // sysop's PKUNZIP earlier on the search path or a copy of ours, is started as it always was.
  if (standins::ProgramEntry entry = BuiltinFound(program)) {
    standins::ResetAsAtExec();
    return entry(int(parsed.words.size()), args.data());
  }
  std::fflush(stdout);
  // The command processor's place is taken by the program, so its exit status is ours.
  execv(program.c_str(), args.data());
  Say("Bad command or file name");
  return 1;
}
