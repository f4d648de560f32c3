#include "platform/program_name.h"

namespace platform {

std::string ProgramName(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".com")))
    name.resize(name.size() - 4);
  return name;
}

}  // namespace platform
