// The start of every stand-in: the DOS layer set up from the environment and the arguments.
#pragma once

#include <string_view>

namespace standins {

// Runs dos::Startup over the arguments; on a fault shows the message on standard error and
// ends the program with status 1.
void StartStandin(int argc, char** argv);

// Puts this process in the state exec would give a program it starts, for a stand-in run in the
// command processor's own process: every caught signal back at the default (ignored ones and
// the blocked mask stay, as across exec), standard output flushed, and the fault seam's faults,
// counts and tally dropped (the command processor took them out of the environment).
void ResetAsAtExec();

// One screen line of a stand-in on standard output, ended with carriage return and line feed as
// the DOS programs end theirs.
void Say(std::string_view text);

// The refusal of a switch the stand-in does not know: "<prefix>Unknown switch: <switch>; nothing
// done", prefix naming the program ("ARJ: ", "PKZIP: (E10) ").
void SayUnknownSwitch(std::string_view prefix, std::string_view option);

// The last line of a test ("Tested 2 file(s): no errors", or "..: 1 failed") and the status the
// test ends with: 3 when a member failed, else 0.
int SayTested(unsigned tested, unsigned failed);

}  // namespace standins
