#include "driver/name_check.h"

bool HoldsUnsafeNameCharacters(std::string_view path) {
  for (char c : path) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 127 || c == '<' || c == '>' || c == '|' || c == '"') return true;
    // A wild card would make DEL, MOVE and COPY act on other files as well.
    if (c == '*' || c == '?') return true;
  }
  return false;
}
