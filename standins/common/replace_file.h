// An archive is never changed in place: the new version is written beside it and renamed over
// it only when the whole operation worked.
#pragma once

#include <string>

namespace standins {

// A free name for a temporary file in the directory of target ("NAME.$01" style).
std::string TempBeside(const std::string& target);

// Renames temp over target. False, with temp removed and target untouched, when that fails or
// when the test seam VORLIX_STANDIN_FAULT=full-disk is set (the write of the new version is
// then taken to have run out of room).
bool CommitReplace(const std::string& temp, const std::string& target, std::string* error);

// True when the test seam for a full disk is set.
bool FullDiskFault();

}  // namespace standins
