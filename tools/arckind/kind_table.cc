#include "tools/arckind/kind_table.h"

#include "console/text_helpers.h"

namespace {

struct KindRow {
  const char* text;
  uint16_t code;
};

constexpr KindRow kKinds[] = {
    {".ZIP", 1}, {".ARJ", 2}, {".LZH", 3}, {".TXT", 4},  {".DOC", 5},  {".ASC", 6},
    {".GIF", 7}, {".EXE", 8}, {".LHA", 9}, {".DMS", 10}, {".PAK", 11}, {".ARC", 12},
};

}  // namespace

uint16_t FileKindCode(std::string_view upperName) {
  uint16_t code = 0;
  // Every row is tested: a later row that matches wins whatever the order in the name.
  for (const KindRow& row : kKinds) {
    if (FindText(upperName, row.text) >= 0) code = row.code;
  }
  return code;
}

Text<4> ShownExtension(std::string_view upperName) {
  int dot = FindText(upperName, ".");
  return CopyPart(upperName, dot < 0 ? 0 : dot + 1, 4);
}
