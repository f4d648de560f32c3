// Finding the program a command names, the DOS way, on host directories.
#pragma once

#include <string>
#include <vector>

namespace command {

// The directories searched, in order: the current directory, the command processor's own
// directory (where the archiver stand-ins live, so they win over host programs of the same
// name), then each directory of PATH (host form, ':' separated).
std::vector<std::string> SearchDirectories(const std::string& cwd, const std::string& ownDir,
                                           const std::string& path);

// Looks name up in the directories: matched case-insensitively, with or without ".EXE" or
// ".COM" on either side; the first two directories (current and own) are searched in full one
// after the other, the PATH directories first by the usual spellings (as given, small letters,
// capitals), then in full. A name with a directory or a drive is taken as a DOS path. Only
// plain files with execute permission count. Empty when not found.
std::string FindProgram(const std::string& name, const std::vector<std::string>& dirs);

}  // namespace command
