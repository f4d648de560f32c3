#include "standins/common/host_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace standins {

int RunHostProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, bool showOutput) {
  std::vector<std::string> argvStrings = {program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    if (!showOutput) {
      dup2(null, 1);
      dup2(null, 2);
    }
    if (null > 2) close(null);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;  // no status to wait for (SIGCHLD ignored by our parent)
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace standins
