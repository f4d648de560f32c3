#include "platform/own_delete.h"

#include <unistd.h>

#include <cctype>
#include <vector>

#include "platform/command_line.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/program_name.h"

namespace dos {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

bool IsOwnCommandProcessor(const std::string& program, const struct stat& st) {
  static bool known = false;
  static struct stat own;
  if (!known) {
    known = true;
    if (stat(OwnCommandProcessor().c_str(), &own) != 0) own.st_ino = 0;
  }
  return own.st_ino != 0 && st.st_dev == own.st_dev && st.st_ino == own.st_ino &&
         platform::ProgramName(program) == "command";
}

// A name that resolves to the same file here and in a child started in the current directory:
// relative to the current directory, or a full path on a drive. A drive's own current
// directory ("D:NAME") and the current drive's root ("\NAME") are left to the child.
bool IsPlainName(std::string_view name) {
  // A name that ends in a separator or a colon names a directory's files.
  if (name.empty() || name[0] == '/' || name[0] == '\\' ||
      std::string_view("/\\:").find(name.back()) != std::string_view::npos)
    return false;
  if (name.find_first_of("*?") != std::string_view::npos) return false;
  size_t colon = name.find(':');
  if (colon == std::string_view::npos) return true;
  return colon == 1 && std::isalpha(static_cast<unsigned char>(name[0])) && name.size() > 3 &&
         (name[2] == '\\' || name[2] == '/') && name.find(':', 2) == std::string_view::npos;
}

// What the command processor's DEL does with one plain name: a regular file (not a link, not
// a directory) that may be written is removed. 0 when it was, 1 otherwise.
int DeleteAsCommand(std::string_view name) {
  ResolvedPath r;
  if (ResolvePath(name, &r) != 0 || r.device != Device::kNone) return 1;
  struct stat st;
  if (lstat(r.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  // DOS refuses to delete a read-only file.
  if (access(r.hostPath.c_str(), W_OK) != 0 || unlink(r.hostPath.c_str()) != 0) return 1;
  return 0;
}

}  // namespace

bool RunOwnDelete(const std::string& program, const struct stat& programStat, std::string_view tail,
                  int* exitStatus) {
  // The words and the one output redirection of "/C command", split as the command processor
  // splits them; anything else on the line (input, appending, a second target) is left to it.
  std::string_view line;
  CommandLine parsed;
  std::string error;
  if (!CommandOfTail(tail, &line) || !ParseCommandLine(line, &parsed, &error)) return false;
  const std::vector<std::string>& words = parsed.words;
  if (words.size() != 2 || parsed.redirections.size() != 1 ||
      parsed.redirections[0].kind != Redirection::kOutput)
    return false;
  if (!SameLetters(words[0], "DEL") && !SameLetters(words[0], "ERASE")) return false;
  if (!IsPlainName(words[1])) return false;
  ResolvedPath output;
  if (ResolvePath(parsed.redirections[0].target, &output) != 0 || output.device != Device::kNul)
    return false;
  if (!IsOwnCommandProcessor(program, programStat)) return false;
  int status = DeleteAsCommand(words[1]);
  if (exitStatus) *exitStatus = status;
  return true;
}

}  // namespace dos
