#include "standins/common/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/drives.h"

namespace standins {

void StartStandin(int argc, char** argv) {
  // An ignored SIGCHLD is inherited across exec and would leave no status to wait for.
  signal(SIGCHLD, SIG_DFL);
  std::string error;
  if (!dos::Startup(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

void Say(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
}

}  // namespace standins
