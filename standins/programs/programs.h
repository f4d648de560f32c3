// One program file, libexec/vorlix/command, is the command processor and the pkzip, pkunzip and
// arj stand-ins: those three are links to it, and it is the one it was started as.
#pragma once

#include <string_view>

namespace standins {

int CommandMain(int argc, char** argv);
int PkzipMain(int argc, char** argv);
int PkunzipMain(int argc, char** argv);
int ArjMain(int argc, char** argv);

using ProgramEntry = int (*)(int argc, char** argv);

// The entry of the built-in stand-in of that program name ("pkunzip", see platform::ProgramName),
// or null: any other name is the command processor.
ProgramEntry BuiltinStandin(std::string_view name);

}  // namespace standins
