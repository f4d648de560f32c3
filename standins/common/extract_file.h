// Writing extracted members below the extraction directory, and nowhere else.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace standins {

// Creates the directories of relative (already checked by SafeRelativePath) below baseDir and
// opens the file for writing, replacing an existing file. A link met on the way, or in the
// file's own place, is never followed: false with a message. The file is written under a
// temporary name and takes its place in FinishExtract, so a failed extraction leaves no half
// file; extracted files never carry execute permission.
struct ExtractTarget {
  std::string finalPath;
  std::string tempPath;
  FILE* file = nullptr;
};
bool BeginExtract(const std::string& baseDir, const std::string& relative, ExtractTarget* target,
                  std::string* error);
// Closes the file, sets its modification time and moves it into place. With ok false the
// temporary file is removed.
bool FinishExtract(ExtractTarget* target, bool ok, time_t mtime, std::string* error);

// Makes the directories of relative below baseDir (for directory members).
bool MakeDirectories(const std::string& baseDir, const std::string& relative, std::string* error);

}  // namespace standins
