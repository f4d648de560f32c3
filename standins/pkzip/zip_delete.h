// Deleting ZIP members without rewriting the rest: the kept members' bytes are copied
// unchanged in a few large runs (1 MB reads and writes), the central directory is streamed
// through with the kept entries' offsets moved, and the new archive is renamed onto the old one
// once. Memory: four bytes a member.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace standins {

class ZipDeletion {
 public:
  ~ZipDeletion();

  // Reads the archive's directory and picks the members for which drop(name) is true (the
  // stored name, raw). False when the archive is one this code leaves to libzip: split, with
  // data before its first member, or a directory that does not hold together.
  bool Plan(const std::string& hostArchive, const std::function<bool(std::string_view name)>& drop);

  // The picked members' stored names, in the directory's order.
  const std::vector<std::string>& Dropped() const { return droppedNames_; }
  // True when every member is picked.
  bool DropsAll() const { return droppedNames_.size() == memberCount_; }
  // The archive comment, raw.
  const std::string& Comment() const { return comment_; }

  // Writes the archive without the picked members to temp (created, with the archive's
  // permissions). False with a message on a read or write failure; temp is then removed.
  bool Write(const std::string& temp, std::string* error);

 private:
  struct Range {
    uint64_t start, end;
  };
  bool ReadEndRecord();
  // Calls each(header bytes) for each central header in order; stops at a false result.
  bool EachCentralHeader(const std::function<bool(const unsigned char* header)>& each);
  bool CopyRange(int out, uint64_t start, uint64_t end, std::string* error);
  // The bytes of dropped members that lie before offset.
  uint64_t RemovedBefore(uint64_t offset) const;

  int fd_ = -1;
  uint64_t fileSize_ = 0;
  uint64_t directoryOffset_ = 0, directorySize_ = 0;
  size_t memberCount_ = 0;
  std::string comment_;
  std::vector<std::string> droppedNames_;
  std::vector<Range> removed_;           // the dropped members' records, by offset
  std::vector<uint64_t> removedBefore_;  // bytes removed before each range
  std::vector<bool> dropFlags_;          // one bit a member, in the directory's order
  bool zip64_ = false;                   // the figures are in a zip64 end record
  unsigned char zip64Record_[56] = {};   // that record, without its extensible data
};

}  // namespace standins
