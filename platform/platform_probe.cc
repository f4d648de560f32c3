// A small program for the platform tests, for what only a fresh process shows:
//   platform_probe exit|signal ATTRIBUTE TEXT  shows TEXT with the attribute (hex), then ends
//                                              normally or by a signal;
//   platform_probe pause MS                     pauses.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/screen.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "pause") == 0) {
    dos::Pause(uint32_t(std::strtoul(argv[2], nullptr, 10)));
    return 0;
  }
  if (argc != 4) return 2;
  bios::SetTextAttribute(uint8_t(std::strtol(argv[2], nullptr, 16)));
  bios::WriteText(argv[3], int(std::strlen(argv[3])));
  if (std::strcmp(argv[1], "signal") == 0) std::raise(SIGTERM);
  return 0;
}
