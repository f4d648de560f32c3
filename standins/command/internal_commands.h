// The command processor's own commands: COPY, MOVE, DEL (ERASE) and TYPE, on DOS paths with
// DOS wild cards. Messages go to standard output as DOS prints them.
#pragma once

#include <string>
#include <vector>

namespace command {

// Runs words (the command name first) when it names an internal command: true, with the
// command's exit status in *status (0 worked, 1 failed).
bool RunInternal(const std::vector<std::string>& words, int* status);

}  // namespace command
