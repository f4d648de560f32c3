#include "platform/command_line.h"

namespace dos {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool CommandOfTail(std::string_view tail, std::string_view* line) {
  size_t i = 0;
  while (i < tail.size() && IsBlank(tail[i])) ++i;
  if (i + 1 >= tail.size() || tail[i] != '/' || (tail[i + 1] != 'C' && tail[i + 1] != 'c'))
    return false;
  *line = tail.substr(i + 2);
  return true;
}

bool ParseCommandLine(std::string_view line, CommandLine* out, std::string* error) {
  *out = {};
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '<' || c == '>') {
      Redirection r;
      if (c == '<') {
        r.kind = Redirection::kInput;
        ++i;
      } else if (i + 1 < line.size() && line[i + 1] == '>') {
        r.kind = Redirection::kAppend;
        i += 2;
      } else {
        r.kind = Redirection::kOutput;
        ++i;
      }
      while (i < line.size() && IsBlank(line[i])) ++i;
      size_t start = i;
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>') ++i;
      if (i == start) {
        *error = "Syntax error";
        return false;
      }
      r.target = std::string(line.substr(start, i - start));
      out->redirections.push_back(r);
      continue;
    }
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>') ++i;
    out->words.emplace_back(line.substr(start, i - start));
  }
  return true;
}

}  // namespace dos
