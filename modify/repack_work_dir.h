// The repack work directory: made fresh for each repack and removed with what is left in it.
#pragma once

#include <cstdint>
#include <string_view>

// Makes the directory. A work directory left over from an interrupted run is cleared and used
// again, so one failed run cannot block every later repack on the node. Returns 0 or the DOS
// error code.
uint16_t MakeWorkDir(std::string_view path);

// Removes the directory and everything still below it: PKZIP's move leaves the archive's empty
// subdirectories behind. Returns 0 or the DOS error code of the first entry that would not go.
uint16_t RemoveWorkDir(std::string_view path);
