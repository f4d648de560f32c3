#include "driver/file_name.h"

Text<50> UploadFileName(std::string_view upperPath) {
  size_t slash = upperPath.rfind('\\');
  if (slash == std::string_view::npos) return Text<50>(upperPath);
  return Text<50>(upperPath.substr(slash + 1));
}
