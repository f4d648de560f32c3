// A DEL of one plain name with its output to NUL, started through our own command processor, is
// carried out by the starting program itself: the same deletion with nothing on the screen,
// without the cost of a process. Any other command, or any other command processor, is started.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace dos {

// True when `program` (its host path and its stat) is our own command processor and the tail
// is "/C DEL name > NUL" (or ERASE, in any case, with the blanks the command processor allows)
// for one plain name: no wild card, no switch, and either no drive and no leading '\' or a
// full "X:\" path, so that it names the same file here as in a child started in the current
// directory. The file is then deleted as the command processor deletes it (a regular file, not
// a link, not read-only) and *exitStatus, when given, is its exit status (0, or 1 when nothing
// was deleted).
bool RunOwnDelete(const std::string& program, const struct stat& programStat, std::string_view tail,
                  int* exitStatus);

}  // namespace dos
