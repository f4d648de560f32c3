// Console lines written as they stand: no colour codes are taken out of them.
#pragma once

#include <string_view>

void WritePlainText(std::string_view text);
void WritePlainLine(std::string_view text);
