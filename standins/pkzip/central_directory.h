// The central directory of a ZIP file read header by header through one buffer, for the listing
// and for the deletion, which both walk it without holding it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standins {

constexpr size_t kCentralHeaderSize = 46;

// Reads count bytes at offset, through interruptions; false on an error or an early end.
bool ReadAt(int fd, void* buffer, size_t count, uint64_t offset);

// A central header's whole size: the fixed part, the name, the extra field and the comment.
size_t CentralHeaderSize(const unsigned char* header);

class CentralDirectoryReader {
 public:
  // The directory of size bytes at offset in the open file fd.
  CentralDirectoryReader(int fd, uint64_t offset, uint64_t size);

  // The next whole central header, or nullptr where the directory ends or holds something
  // else (a header cut short, another signature, a failed read). The bytes stay valid until
  // the next call.
  const unsigned char* Next();
  // The file offset of the header Next returned last.
  uint64_t Offset() const { return bufferStart_ + at_; }

 private:
  // Makes need bytes from at_ available; false when the directory ends first.
  bool Ensure(size_t need);

  int fd_;
  uint64_t end_;
  uint64_t bufferStart_;  // file offset of buffer_[0]
  std::vector<unsigned char> buffer_;
  size_t have_ = 0, at_ = 0, last_ = 0;
};

}  // namespace standins
