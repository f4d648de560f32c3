// The environment, the program's own path and the DOS version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The value of a variable, empty when it is not set.
std::string GetEnv(std::string_view name);
bool EnvIsSet(std::string_view name);

// COMSPEC; when it is not set at all, the path of our command processor
// (../libexec/vorlix/command from the program's directory) in its DOS form when it lies on a
// mapped drive, else its host path. Set to an absolute host path: its DOS form when a mapped
// drive holds it, else the host path as it stands. Set but empty stays empty.
std::string Comspec();

// The host path of our own command processor: ../libexec/vorlix/command from the running
// program's directory.
std::string OwnCommandProcessor();

// The running program's path in DOS form, or its host path when it lies on no mapped drive.
std::string ProgramPath();
// The running program's host directory.
std::string ProgramHostDirectory();

// 6.22 as major * 256 + minor.
uint16_t Version();

}  // namespace dos
