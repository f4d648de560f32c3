#include "console/linux_options.h"

#include <cstdio>

#include "platform/runtime.h"

LinuxOption LinuxOptionOf(int argc, char** argv) {
  if (argc < 2) return LinuxOption::kNone;
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return LinuxOption::kHelp;
  if (first == "--version") return LinuxOption::kVersion;
  return LinuxOption::kNone;
}

void PrintAndEnd(std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  written = std::fflush(stdout) == 0 && written;
  // A help text that cannot be written (a closed pipe, a full disk) is no success.
  rt::Halt(written ? 0 : 1);
}

void AnswerLinuxOptions(int argc, char** argv, std::string_view help, std::string_view version) {
  switch (LinuxOptionOf(argc, argv)) {
    case LinuxOption::kHelp:
      PrintAndEnd(help);
    case LinuxOption::kVersion:
      PrintAndEnd(version);
    case LinuxOption::kNone:
      break;
  }
}
