#include "modify/repack_work_dir.h"

#include "console/text.h"
#include "console/text_helpers.h"
#include "platform/clock.h"
#include "platform/dos_file.h"

namespace {

constexpr uint8_t kEverything = 0x3F;

// Deletes the files and directories below dir, depth first. An entry whose path would not fit
// in a text is left alone, and removing dir then fails.
uint16_t ClearBelow(const Str& dir) {
  Str pattern = dir;
  pattern.Append("\\*.*");
  dos::FindData found;
  uint16_t error = dos::FindFirst(pattern, kEverything, &found);
  uint16_t firstFailure = 0;
  while (error == 0) {
    std::string_view name(found.name);
    Str path = dir;
    path.Append('\\');
    path.Append(name);
    if (path.size() == dir.size() + 1 + int(name.size())) {
      uint16_t result;
      if (found.attribute & dos::kDirectory) {
        result = ClearBelow(path);
        if (result == 0) result = dos::RemoveDirectory(path);
      } else {
        result = dos::Delete(path);
      }
      if (firstFailure == 0) firstFailure = result;
    }
    error = dos::FindNext(&found);
  }
  return firstFailure;
}

// A node number that holds a separator or a wild card would make the work directory's name
// point elsewhere; such a directory is only made and removed, never emptied or renamed.
bool SafeToClear(std::string_view path) {
  size_t cut = path.find_last_of('\\');
  std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return false;
  for (char c : last)
    if (c == '/' || c == ':' || c == '*' || c == '?') return false;
  return true;
}

}  // namespace

bool WorkDirLeftOver(std::string_view path) {
  dos::FindData found;
  if (dos::FindFirst(path, kEverything, &found) != 0) return false;
  return (found.attribute & dos::kDirectory) != 0;
}

bool SetAsideWorkDir(std::string_view path, Str* keptAs) {
  if (!SafeToClear(path)) return false;
  dos::Date d = dos::Today();
  dos::Time t = dos::Now();
  Str name = path;
  name.Append('-');
  name += TwoDigits(d.year);
  name += TwoDigits(d.month);
  name += TwoDigits(d.day);
  name.Append('-');
  name += TwoDigits(t.hour);
  name += TwoDigits(t.minute);
  name += TwoDigits(t.second);
  // A name cut to fit would not be the one meant, or no new name at all.
  if (name.size() != int(path.size()) + 14) return false;
  if (dos::Rename(path, name) != 0) return false;
  *keptAs = name;
  return true;
}

uint16_t RemoveWorkDir(std::string_view path) {
  if (SafeToClear(path)) {
    Str dir = path;
    uint16_t error = ClearBelow(dir);
    if (error != 0) return error;
  }
  return dos::RemoveDirectory(path);
}
