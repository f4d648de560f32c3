// The one main of libexec/vorlix/command: the name it was started under chooses the program.
#include <sys/auxv.h>

#include "platform/program_name.h"
#include "standins/programs/programs.h"

namespace standins {

ProgramEntry BuiltinStandin(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    ProgramEntry entry;
  } kBuiltins[] = {{"pkzip", PkzipMain}, {"pkunzip", PkunzipMain}, {"arj", ArjMain}};
  for (const auto& b : kBuiltins)
    if (b.name == name) return b.entry;
  return nullptr;
}

}  // namespace standins

int main(int argc, char** argv) {
  // The path given to exec, not /proc/self/exe: that one is resolved through the link.
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  standins::ProgramEntry entry =
      standins::BuiltinStandin(platform::ProgramName(started != nullptr ? started : ""));
  return (entry != nullptr ? entry : standins::CommandMain)(argc, argv);
}
