#include "describe/diz_trim.h"

void TrimTrailingEmptyLines(DescriptionLines& description) {
  // Pairs only: an archive's description may end on one deliberate empty line.
  for (int pass = 0; pass < 21; ++pass) {
    int16_t count = description.count;
    if (count >= 2 && count <= kDizMaxLines && description.lines[count - 1].empty() &&
        description.lines[count].empty()) {
      description.count = int16_t(count - 2);
    }
  }
}
