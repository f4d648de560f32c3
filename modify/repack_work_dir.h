// The repack work directory: made for each repack and removed with what is left in it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"

// True when a directory of that name is already there, left by a run that was interrupted.
bool WorkDirLeftOver(std::string_view path);

// Renames a leftover work directory to its name + "-" + YYMMDD + "-" + HHMMSS of now, beside
// it, so that nothing an earlier run left (a caller's upload among it) is lost and this run can
// make its own. False, with the directory as it was, when it cannot be renamed or its name holds
// a separator or a wild card (a node number that would make it point elsewhere).
bool SetAsideWorkDir(std::string_view path, Str* keptAs);

// Removes the directory and everything still below it: PKZIP's move leaves the archive's empty
// subdirectories behind. Returns 0 or the DOS error code of the first entry that would not go.
uint16_t RemoveWorkDir(std::string_view path);
