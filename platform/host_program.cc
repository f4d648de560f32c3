#include "platform/host_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/screen.h"

extern char** environ;

namespace dos {
namespace {

int64_t NowMilliseconds() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Keeps the first line of a stream: bytes up to its first line feed, carriage returns dropped.
struct FirstLine {
  char* out;
  size_t size;
  size_t used = 0;
  bool done = false;
  void Take(const char* bytes, size_t n) {
    for (size_t i = 0; i < n && !done; ++i) {
      if (bytes[i] == '\n') {
        done = true;
      } else if (bytes[i] != '\r' && used + 1 < size) {
        out[used++] = bytes[i];
      }
    }
    out[used] = '\0';
  }
};

// True when the name (itself, when it holds "/") passes the test in one of PATH's directories.
bool OnSearchPath(std::string_view name, bool (*test)(const std::string& path)) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos) return test(std::string(name));
  const char* path = getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (test((dir.empty() ? std::string(".") : dir) + "/" + std::string(name))) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void Kill(pid_t pid) {
  // The program leads its own process group, so helpers it started go with it.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

void RunHostProgram(std::span<const std::string_view> words, int timeoutMilliseconds,
                    HostRun* run) {
  *run = HostRun();
  if (words.empty() || words[0].empty()) {
    run->startError = kFileNotFound;
    return;
  }
  std::vector<std::string> args(words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    run->startError = ErrorFromErrno(errno);
    return;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    run->startError = ErrorFromErrno(errno);
    close(outPipe[0]);
    close(outPipe[1]);
    return;
  }
  bios::FlushOutput();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errPipe[1]);
  if (err != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    // A directory of PATH that may not be searched makes the search end in EACCES even when
    // the program is nowhere: that is a program not there, not one that cannot run.
    bool missing =
        err == ENOENT || err == ENOTDIR || (err == EACCES && !OnSearchPath(words[0], Exists));
    run->startError = missing ? kFileNotFound : kAccessDenied;
    return;
  }

  const int64_t deadline = NowMilliseconds() + timeoutMilliseconds;
  FirstLine lines[2] = {{run->firstLine, sizeof run->firstLine},
                        {run->firstErrorLine, sizeof run->firstErrorLine}};
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  // Both streams are read to their end, so a talkative program never blocks on a full pipe.
  while (open > 0 && !run->timedOut) {
    int64_t left = deadline - NowMilliseconds();
    if (left <= 0) {
      run->timedOut = true;
      break;
    }
    int ready = poll(fds, 2, int(left));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        lines[i].Take(buffer, size_t(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // A program may close its output and go on running: the time limit holds until it ends.
  while (!run->timedOut) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (NowMilliseconds() >= deadline) {
      run->timedOut = true;
      break;
    }
    struct timespec pause = {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (run->timedOut) {
    Kill(pid);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (struct pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (WIFEXITED(status)) run->exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
}

bool HostProgramFound(std::string_view name) {
  return OnSearchPath(name, [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  });
}

bool HostPathOf(std::string_view dosPath, char* out, size_t size) {
  ResolvedPath resolved;
  if (ResolvePath(dosPath, &resolved) != kOk || resolved.device != Device::kNone) return false;
  if (resolved.hostPath.size() + 1 > size) return false;
  std::memcpy(out, resolved.hostPath.c_str(), resolved.hostPath.size() + 1);
  return true;
}

}  // namespace dos
