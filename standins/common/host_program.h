// Running a host program directly (execv, never through a shell), with no way to ask a
// question: its standard input is the null device.
#pragma once

#include <string>
#include <vector>

namespace standins {

// Runs program with args in directory cwd; its output goes to the null device unless
// showOutput. Returns its exit status, or -1 when it could not be run or was killed.
int RunHostProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, bool showOutput);

}  // namespace standins
