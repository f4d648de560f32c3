#include "standins/command/program_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "standins/common/host_files.h"
#include "standins/common/member_name.h"

namespace command {
namespace {

bool Runnable(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

std::string StripProgramExtension(const std::string& upper) {
  for (const char* ext : {".EXE", ".COM"})
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ext) == 0)
      return upper.substr(0, upper.size() - 4);
  return upper;
}

}  // namespace

std::vector<std::string> SearchDirectories(const std::string& cwd, const std::string& ownDir,
                                           const std::string& path) {
  std::vector<std::string> dirs = {cwd, ownDir};
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string d = path.substr(start, end - start);
    if (!d.empty()) dirs.push_back(d);
    start = end + 1;
  }
  return dirs;
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& dirs) {
  if (name.find_first_of("\\/:") != std::string::npos) {
    std::string host = standins::HostPathOf(name);
    if (!host.empty() && Runnable(host)) return host;
    for (const char* ext : {".EXE", ".COM"}) {
      host = standins::HostPathOf(name + ext);
      if (!host.empty() && Runnable(host)) return host;
    }
    // "C:\BIN\PKZIP.EXE" may stand for the host program "pkzip".
    std::string stem = StripProgramExtension(standins::Upper(name));
    if (stem.size() != name.size()) {
      host = standins::HostPathOf(name.substr(0, stem.size()));
      if (!host.empty() && Runnable(host)) return host;
    }
    return "";
  }
  std::string wanted = StripProgramExtension(standins::Upper(name));
  // The usual spellings are tried by name first; a directory is read only when none of them
  // is there, so a long PATH of big directories costs a few look-ups, not a scan of each.
  std::string stem = name.substr(0, wanted.size());
  std::vector<std::string> spellings = {name, stem};
  for (const std::string& s : {stem, name}) {
    std::string lower = s;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    spellings.push_back(lower);
    spellings.push_back(standins::Upper(s));
  }
  auto bySpelling = [&](const std::string& dir) {
    std::string prefix = dir == "/" ? "/" : dir + "/";
    for (const auto& s : spellings)
      if (Runnable(prefix + s)) return prefix + s;
    return std::string();
  };
  // Any other spelling: a case-insensitive search of the whole directory.
  auto byScan = [&](const std::string& dir) {
    std::string prefix = dir == "/" ? "/" : dir + "/";
    DIR* dh = opendir(dir.c_str());
    if (!dh) return std::string();
    std::vector<std::string> matches;
    while (dirent* e = readdir(dh)) {
      std::string entry = e->d_name;
      if (StripProgramExtension(standins::Upper(entry)) == wanted) matches.push_back(entry);
    }
    closedir(dh);
    std::sort(matches.begin(), matches.end());
    for (const auto& m : matches)
      if (Runnable(prefix + m)) return prefix + m;
    return std::string();
  };
  // The current and our own directory are searched fully, one after the other. The PATH
  // directories (big host directories) are first tried by spelling, all of them, and only
  // then read through.
  size_t own = dirs.size() < 2 ? dirs.size() : 2;
  for (size_t d = 0; d < own; ++d) {
    std::string found = bySpelling(dirs[d]);
    if (found.empty()) found = byScan(dirs[d]);
    if (!found.empty()) return found;
  }
  for (size_t d = own; d < dirs.size(); ++d) {
    std::string found = bySpelling(dirs[d]);
    if (!found.empty()) return found;
  }
  for (size_t d = own; d < dirs.size(); ++d) {
    std::string found = byScan(dirs[d]);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace command
