// One line of a file the program writes for PCBoard, followed by the I/O check.
#pragma once

#include <initializer_list>
#include <string_view>

#include "fileio/text_file.h"

// Writes the pieces one after the other and ends the line, then checks the I/O result, so a
// failed write ends the run through the run-time error report.
inline void WriteCheckedLine(TextFile& file, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) WriteText(file, piece);
  WriteLine(file);
  IoCheck();
}
