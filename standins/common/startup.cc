#include "standins/common/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/drives.h"
#include "platform/fault.h"
#include "standins/common/member_name.h"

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

void ResetAsAtExec() {
  std::fflush(stdout);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0) continue;
    bool caught = (old.sa_flags & SA_SIGINFO) != 0 ||
                  (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN);
    if (!caught) continue;
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
  }
  dos::ForgetFaults();
}

void Say(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
}

void SayUnknownSwitch(std::string_view prefix, std::string_view option) {
  Say(std::string(prefix) + "Unknown switch: " + Printable(option) + "; nothing done");
}

int SayTested(unsigned tested, unsigned failed) {
  Say("Tested " + std::to_string(tested) +
      " file(s): " + (failed ? std::to_string(failed) + " failed" : std::string("no errors")));
  return failed ? 3 : 0;
}

}  // namespace standins
