// LZH archives: the byte ranges of the members as they stand (so that a change copies them
// unchanged), and new members written with level-2 headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace standins {

struct LzhRange {
  uint64_t offset = 0, size = 0;  // header and data
  // The member's path exactly as its header holds it (directory and name, '/' between), so
  // that neither a case nor a ".." is lost on the way; empty for level-3 headers.
  std::string rawName;
};

// Walks the member headers of levels 0 to 3 up to the end mark (or the end of the file).
// False with a message when a header is damaged or the file is no LZH archive.
bool ReadLzhRanges(FILE* f, std::vector<LzhRange>* ranges, std::string* error);

struct NewMember {
  std::string name;  // stored name, '/' separated
  std::vector<uint8_t> data;
  time_t mtime = 0;
};

// The member's bytes: a level-2 header and the -lh5- data, or -lh0- when that is not smaller.
std::vector<uint8_t> EncodeMember(const NewMember& member, std::string* method);

}  // namespace standins
