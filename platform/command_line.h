// One command line as the command processor takes it: words and redirections, nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct Redirection {
  enum Kind { kInput, kOutput, kAppend } kind;
  std::string target;
};

struct CommandLine {
  std::vector<std::string> words;  // the command name first
  std::vector<Redirection> redirections;
};

// Splits at blanks and takes out "<", ">" and ">>" with their targets, with or without blanks
// around them, anywhere in the line. No other character is special: no quotes, variables,
// pipes or separators. False with a message when a redirection has no target.
bool ParseCommandLine(std::string_view line, CommandLine* out, std::string* error);

// The command line of the tail "/C command" (the switch in either case). False when the tail
// does not start with /C.
bool CommandOfTail(std::string_view tail, std::string_view* line);

}  // namespace dos
