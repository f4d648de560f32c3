// Paths that go into the archivers' command lines without quotes.
#pragma once

#include <string_view>

// True when the path holds a blank, a control character or one of < > | " * ?: characters that a
// DOS file name never holds and that would change what a command line built around the path does.
bool HoldsUnsafeNameCharacters(std::string_view path);
