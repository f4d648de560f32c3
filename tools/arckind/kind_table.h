// The kinds of file a batch file can branch on, by the texts their names contain.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"

// The code of the last row of the kind table whose text (".ZIP" 1 up to ".ARC" 12) occurs
// anywhere in the upper-cased name, path included; 0 when none does.
uint16_t FileKindCode(std::string_view upperName);

// Up to 4 characters from just after the first ".", or the first 4 when there is no ".".
Text<4> ShownExtension(std::string_view upperName);
