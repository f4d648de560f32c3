// The options every Linux program answers, whatever its DOS command line: --help (or -h) and
// --version as the first argument. Any other wrong command line still gets the DOS usage screen.
#pragma once

#include <string_view>

enum class LinuxOption { kNone, kHelp, kVersion };

// The option given as the first argument, if any.
LinuxOption LinuxOptionOf(int argc, char** argv);

// Writes the text to standard output as it stands (ASCII, Linux line ends) and ends the program
// with exit code 0.
[[noreturn]] void PrintAndEnd(std::string_view text);

// Ends the program with the help text for --help and the version line for --version (through
// PrintAndEnd); returns for any other command line.
void AnswerLinuxOptions(int argc, char** argv, std::string_view help, std::string_view version);
