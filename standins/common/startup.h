// The start of every stand-in: the DOS layer set up from the environment and the arguments.
#pragma once

namespace standins {

// Runs dos::Startup over the arguments; on a fault shows the message on standard error and
// ends the program with status 1.
void StartStandin(int argc, char** argv);

}  // namespace standins
