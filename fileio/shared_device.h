// The shared text device: a TextFile whose transfers go through the retrying DOS operations,
// for text files that PCBoard may hold open at the same time (the caller log).
#pragma once

#include <string_view>

#include "fileio/text_file.h"

// Binds the file to the path (its first 64 characters) with the shared device; the file is
// closed and uses its own 128-byte buffer. Then the ordinary text operations apply: ResetText,
// RewriteText, AppendText (creates a missing file), WriteText, WriteLine, CloseText, IoResult.
// Output reaches DOS only when the 128-byte buffer is full or at the close.
void AssignShared(TextFile& file, std::string_view path);
