// The program a path names, as DOS names programs: for choosing what the one stand-in program
// is, from the name it was started under or the file the command processor found, and for
// knowing our own command processor by its name.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The last component of path in small letters, without a ".EXE" or ".COM" ending
// ("/srv/bin/PKUNZIP.EXE" is "pkunzip").
std::string ProgramName(std::string_view path);

}  // namespace platform
