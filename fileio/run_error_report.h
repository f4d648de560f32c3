// The run-time error report of VORLIX: a framed block on the console and a record appended to
// VORLIX.ERR beside the program.
#pragma once

#include <cstdint>

#include "console/text.h"

// Start-up, after the other units: makes RunErrorReport the current exit handler.
void InstallRunErrorReport();

// The exit handler. Hands the chain on, and when a run-time error ended the run shows and
// records it. An error whose number a batch file would read as success (its low 8 bits 0 or
// 100, VORLIX's "description found") ends the process with 255; the report shows the real
// number.
void RunErrorReport();

// The class word, " ERROR: " and the message of an error number.
Str RunErrorText(int16_t number);

// Four upper-case hexadecimal digits.
Text<4> HexWord(uint16_t value);
