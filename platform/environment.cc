#include "platform/environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/drives.h"

namespace dos {
namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, size_t(n));
}

// "/a/b/../c" is "/a/c", without touching the file system.
std::string Normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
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
  if (EnvIsSet("COMSPEC")) return GetEnv("COMSPEC");
  return DosFormOrHost(Normalize(ProgramHostDirectory() + "/../libexec/vorlix/command"));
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
