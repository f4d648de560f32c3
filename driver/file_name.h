// The file name part of the upload's path.
#pragma once

#include <string_view>

#include "console/text.h"

// The text after the last backslash of the whole upper-cased path, cut to 50 characters. The
// name is taken from the end of the whole path, so that a long or deep path still gives the name
// of the file itself, which the DIR entry must name.
Text<50> UploadFileName(std::string_view upperPath);
