#include "standins/pkzip/central_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "standins/common/bytes.h"

namespace standins {

namespace {

constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kWindow = 1 << 16;

}  // namespace

bool ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, static_cast<char*>(buffer) + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

size_t CentralHeaderSize(const unsigned char* h) {
  return kCentralHeaderSize + U16(h + 28) + U16(h + 30) + U16(h + 32);
}

CentralDirectoryReader::CentralDirectoryReader(int fd, uint64_t offset, uint64_t size)
    : fd_(fd),
      end_(offset + size),
      bufferStart_(offset),
      buffer_(size_t(std::min<uint64_t>(size, kWindow))) {}

const unsigned char* CentralDirectoryReader::Next() {
  at_ += last_;
  last_ = 0;
  if (!Ensure(kCentralHeaderSize) || U32(&buffer_[at_]) != kCentralSignature) return nullptr;
  size_t size = CentralHeaderSize(&buffer_[at_]);
  if (!Ensure(size)) return nullptr;
  last_ = size;
  return &buffer_[at_];
}

bool CentralDirectoryReader::Ensure(size_t need) {
  if (at_ + need <= have_) return true;
  if (bufferStart_ + at_ + need > end_) return false;
  std::memmove(buffer_.data(), buffer_.data() + at_, have_ - at_);
  bufferStart_ += at_;
  have_ -= at_;
  at_ = 0;
  if (need > buffer_.size()) buffer_.resize(need);
  size_t want = size_t(std::min<uint64_t>(buffer_.size() - have_, end_ - bufferStart_ - have_));
  if (!ReadAt(fd_, buffer_.data() + have_, want, bufferStart_ + have_)) return false;
  have_ += want;
  return at_ + need <= have_;
}

}  // namespace standins
