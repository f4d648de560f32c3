#include "platform/process.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/exit_restore.h"
#include "platform/fault.h"
#include "platform/own_delete.h"
#include "platform/screen.h"

extern char** environ;

namespace dos {
namespace {

constexpr int kAsideSignals[] = {SIGINT, SIGQUIT};
struct sigaction saved[2];
int asideDepth = 0;

uint16_t StartError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ErrorFromErrno(err);
    case ENOMEM:
    case E2BIG:
      return ErrorFromErrno(ENOMEM);
    default:
      ErrorFromErrno(err);
      return kAccessDenied;
  }
}

// The child of a start shares the parent's memory until its exec (vfork), so it runs on a stack
// of its own and may only make async-signal-safe calls.
struct StartRequest {
  const char* path;
  char** argv;
  int error;  // set by the child when its exec fails
};
alignas(64) char childStack[32 * 1024];

int StartChild(void* data) {
  auto* request = static_cast<StartRequest*>(data);
  // Every signal is blocked here. The exec puts caught signals back to the default itself;
  // until then a handler the program set would run in the parent's memory, so those signals
  // go to the default first. Ctrl-C and Ctrl-Break get the default even where the program
  // ignores them; any other ignored signal stays ignored across the exec, as a DOS child
  // would inherit it.
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int sig : platform::kCaughtSignals) {
    struct sigaction old;
    if (sigaction(sig, &byDefault, &old) != 0) continue;
    bool aside = false;
    for (int s : kAsideSignals) aside = aside || s == sig;
    if (old.sa_handler == SIG_IGN && !aside) sigaction(sig, &old, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(request->path, request->argv, environ);
  request->error = errno;
  _exit(127);
}

// Starts path with argv; returns 0 or the errno of the failed start.
int Spawn(const char* path, char** argv, pid_t* pid) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &old);
  StartRequest request = {path, argv, 0};
  // CLONE_VFORK: the parent goes on once the child has exec'd or ended, so request.error is
  // settled when clone returns.
  *pid =
      clone(StartChild, childStack + sizeof childStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &request);
  int err = *pid < 0 ? errno : request.error;
  if (*pid > 0 && request.error != 0) {
    while (waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return err;
}

}  // namespace

uint16_t Exec(std::string_view program, std::string_view tail, int* exitStatus) {
  uint16_t code;
  if (TakeFault(FaultCall::kExec, &code)) return code;
  if (program.empty()) return kFileNotFound;
  std::string host;
  if (program[0] == '/') {
    host = program;
  } else {
    ResolvedPath r;
    uint16_t error = ResolvePath(program, &r);
    if (error != kOk) return error;
    if (r.device != Device::kNone) return kAccessDenied;
    host = r.hostPath;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return StartError(errno);
  if (!S_ISREG(st.st_mode) || access(host.c_str(), X_OK) != 0) return StartError(EACCES);
  // A start costs more than the deletion of a work file.
  if (RunOwnDelete(host, st, tail, exitStatus)) return kOk;

  bios::FlushOutput();
  std::string argument(tail);
  char* argv[] = {host.data(), argument.data(), nullptr};

  pid_t pid;
  int err = Spawn(host.c_str(), argv, &pid);
  if (err != 0) return StartError(err);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = 0;
      break;
    }
  }
  if (exitStatus) {
    *exitStatus = WIFEXITED(status)     ? WEXITSTATUS(status)
                  : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                        : 0;
  }
  return kOk;
}

void SetSignalsAside() {
  if (asideDepth++ > 0) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kAsideSignals[i], &ignore, &saved[i]);
}

void RestoreSignals() {
  if (asideDepth == 0 || --asideDepth > 0) return;
  for (int i = 0; i < 2; ++i) sigaction(kAsideSignals[i], &saved[i], nullptr);
}

}  // namespace dos
