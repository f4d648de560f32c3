#include "standins/common/member_name.h"

#include <cctype>

#include "platform/dos_file.h"

namespace standins {
namespace {

bool IsDeviceName(std::string_view component) {
  std::string base = Upper(component.substr(0, component.find('.')));
  // DOS opens these whatever the extension and directory.
  static const char* const kDevices[] = {"NUL", "CON", "AUX", "PRN", "CLOCK$"};
  for (const char* d : kDevices)
    if (base == d) return true;
  if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
      base[3] >= '0' && base[3] <= '9')
    return true;
  return false;
}

}  // namespace

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

std::string_view BaseName(std::string_view path) {
  // A plain loop: this runs once per member of archives with thousands of them.
  size_t i = path.size();
  while (i > 0 && path[i - 1] != '/' && path[i - 1] != '\\') --i;
  return path.substr(i);
}

bool SafeRelativePath(std::string_view stored, std::string* relative, std::string* reason) {
  relative->clear();
  if (stored.empty()) {
    *reason = "empty name";
    return false;
  }
  for (unsigned char c : stored)
    if (c < 32 || c == 127) {
      *reason = "control character in name";
      return false;
    }
  if (stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) &&
      stored[1] == ':') {
    *reason = "drive letter in name";
    return false;
  }
  if (stored[0] == '/' || stored[0] == '\\') {
    *reason = "absolute path";
    return false;
  }
  size_t start = 0;
  while (start <= stored.size()) {
    size_t end = stored.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = stored.size();
    std::string_view part = stored.substr(start, end - start);
    if (part == "..") {
      *reason = "\"..\" in path";
      return false;
    }
    if (part.find(':') != std::string_view::npos) {
      *reason = "drive letter in name";
      return false;
    }
    if (!part.empty() && part != ".") {
      if (IsDeviceName(part)) {
        *reason = "device name";
        return false;
      }
      if (!relative->empty()) *relative += '/';
      *relative += part;
    }
    start = end + 1;
  }
  if (relative->empty()) {
    *reason = "empty name";
    return false;
  }
  return true;
}

bool MemberMatches(std::string_view pattern, std::string_view stored) {
  bool patternHasDir = false, patternIsWild = false;
  for (char c : pattern) {
    patternHasDir |= c == '/' || c == '\\';
    patternIsWild |= c == '*' || c == '?';
  }
  if (!patternHasDir) {
    // A name without a directory stands for a member at the archive's top level: a
    // FILE_ID.DIZ down in DOCS\ is not the archive's description.
    if (BaseName(stored).size() != stored.size()) return false;
    if (patternIsWild) return dos::WildcardMatch(pattern, stored);
    // A plain name, the usual case (one DIZ among thousands of members): a straight compare.
    if (stored.size() != pattern.size()) return false;
    for (size_t i = 0; i < stored.size(); ++i) {
      char a = stored[i], b = pattern[i];
      if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
      if (a != b) return false;
    }
    return true;
  }
  // With a directory: the directories compare as text, the last component with wild cards.
  auto norm = [](std::string_view s) {
    std::string out = Upper(s);
    for (char& c : out)
      if (c == '\\') c = '/';
    while (!out.empty() && out[0] == '/') out.erase(0, 1);
    return out;
  };
  std::string a = norm(pattern), b = norm(stored);
  size_t ca = a.rfind('/'), cb = b.rfind('/');
  std::string_view dirA = ca == std::string::npos ? "" : std::string_view(a).substr(0, ca);
  std::string_view dirB = cb == std::string::npos ? "" : std::string_view(b).substr(0, cb);
  if (dirA != dirB) return false;
  return dos::WildcardMatch(std::string_view(a).substr(ca + 1), std::string_view(b).substr(cb + 1));
}

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view stored) {
  for (const auto& pattern : patterns)
    if (MemberMatches(pattern, stored)) return true;
  return false;
}

std::string Printable(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

std::string ListedName(std::string_view s) {
  std::string out = Printable(s);
  for (char& c : out)
    if (c == ' ') c = '?';
  return out;
}

}  // namespace standins
