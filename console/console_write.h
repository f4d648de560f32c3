// The console module's own writes: a failed write ends the run as run-time error 101.
#pragma once

#include <cstdint>

void ConsoleWriteChar(uint8_t c);
void ConsoleWriteLineEnd();
void ConsoleFlush();
