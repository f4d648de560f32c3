#include "standins/common/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standins {

std::string TempBeside(const std::string& target) {
  size_t cut = target.rfind('/');
  std::string dir = cut == std::string::npos ? "." : target.substr(0, cut == 0 ? 1 : cut);
  for (int i = 1; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/$VXSTAND.%03d", i);
    std::string candidate = (dir == "/" ? "" : dir) + name;
    struct stat st;
    if (lstat(candidate.c_str(), &st) != 0) return candidate;
  }
  return dir + "/$VXSTAND.TMP";
}

bool FullDiskFault() {
  const char* f = std::getenv("VORLIX_STANDIN_FAULT");
  return f && std::strcmp(f, "full-disk") == 0;
}

bool CommitReplace(const std::string& temp, const std::string& target, std::string* error) {
  if (FullDiskFault()) {
    unlink(temp.c_str());
    *error = "Disk full";
    return false;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    *error = std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace standins
