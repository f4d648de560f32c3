// The command processor's line parser and the DOS wild-card matchers: the input is cut at
// "\n--8<--\n" into a command tail, a pattern and a name. A parsed line holds no blank in a
// word and no redirection without its target.
#include "platform/command_line.h"

#include <cstdlib>

#include "platform/dos_file.h"
#include "standins/common/member_name.h"

namespace {

std::vector<std::string_view> Split3(std::string_view rest) {
  static constexpr std::string_view kCut = "\n--8<--\n";
  std::vector<std::string_view> parts;
  while (parts.size() < 2) {
    size_t at = rest.find(kCut);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kCut.size());
  }
  parts.push_back(rest);
  while (parts.size() < 3) parts.emplace_back();
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts =
      Split3(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view line = parts[0];
  dos::CommandOfTail(parts[0], &line);
  dos::CommandLine parsed;
  std::string error;
  if (dos::ParseCommandLine(line, &parsed, &error)) {
    for (const std::string& word : parsed.words)
      if (word.empty() || word.find(' ') != std::string::npos) abort();
    for (const auto& r : parsed.redirections)
      if (r.target.empty()) abort();
  }
  bool dos = dos::WildcardMatch(parts[1], parts[2]);
  // A pattern without wild cards matches only its own name, whatever the case.
  if (parts[1].find_first_of("*?") == std::string_view::npos && !parts[1].empty() &&
      standins::Upper(parts[1]) == standins::Upper(parts[2]) && !dos &&
      parts[1].find('.') == parts[1].rfind('.'))
    abort();
  standins::MemberMatches(parts[1], parts[2]);
  return 0;
}
