#include "inspect/plain_output.h"

#include "console/console_write.h"

void WritePlainText(std::string_view text) {
  for (char c : text) ConsoleWriteChar(uint8_t(c));
}

void WritePlainLine(std::string_view text) {
  WritePlainText(text);
  ConsoleWriteLineEnd();
}
