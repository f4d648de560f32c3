#include "platform/environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/drives.h"

namespace dos {
namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, size_t(n));
}

std::string DosFormOrHost(const std::string& host) {
  std::string dos;
  return HostToDos(host, &dos) ? dos : host;
}

}  // namespace

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

bool EnvIsSet(std::string_view name) {
  return std::getenv(std::string(name).c_str()) != nullptr;
}

std::string Comspec() {
  if (EnvIsSet("COMSPEC")) {
    // A host path becomes the shorter DOS form when a drive holds it, as command-line paths do.
    std::string value = GetEnv("COMSPEC");
    return value.empty() || value[0] != '/' ? value : DosFormOrHost(NormalizeHost(value));
  }
  return DosFormOrHost(OwnCommandProcessor());
}

std::string OwnCommandProcessor() {
  return NormalizeHost(ProgramHostDirectory() + "/../libexec/vorlix/command");
}

std::string ProgramPath() {
  std::string exe = ExecutablePath();
  return exe.empty() ? exe : DosFormOrHost(exe);
}

std::string ProgramHostDirectory() {
  std::string exe = ExecutablePath();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

uint16_t Version() {
  return 6 * 256 + 22;
}

}  // namespace dos
