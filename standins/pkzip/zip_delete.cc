#include "standins/pkzip/zip_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "standins/common/bytes.h"
#include "standins/pkzip/central_directory.h"

namespace standins {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kChunk = 1 << 16;

void Put16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, uint16_t(v));
  Put16(p + 2, uint16_t(v >> 16));
}

bool WriteAll(int fd, const void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void Put64(unsigned char* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

// Where a central header keeps its member's local header offset: in its own field, or, when
// that holds FFFFFFFF, in the zip64 extra field behind the sizes that are there too. 0 when
// the zip64 field lacks it.
size_t OffsetPosition(const unsigned char* h, bool* wide) {
  *wide = false;
  if (U32(h + 42) != 0xFFFFFFFF) return 42;
  size_t extraStart = kCentralHeaderSize + U16(h + 28), extraLength = U16(h + 30);
  for (size_t i = 0; i + 4 <= extraLength;) {
    const unsigned char* x = h + extraStart + i;
    uint16_t id = U16(x), length = U16(x + 2);
    if (i + 4 + length > extraLength) break;
    if (id == 1) {
      size_t at = 4;
      if (U32(h + 24) == 0xFFFFFFFF) at += 8;
      if (U32(h + 20) == 0xFFFFFFFF) at += 8;
      if (at + 8 > 4 + size_t(length)) return 0;
      *wide = true;
      return extraStart + i + at;
    }
    i += 4 + length;
  }
  return 0;
}

uint64_t LocalOffset(const unsigned char* h, size_t position, bool wide) {
  return wide ? U64(h + position) : U32(h + position);
}

}  // namespace

ZipDeletion::~ZipDeletion() {
  if (fd_ >= 0) close(fd_);
}

bool ZipDeletion::ReadEndRecord() {
  // The end record lies in the last 22 + 65535 bytes (a comment of at most 64 KB); the last
  // signature found from the end is taken, as the listing does.
  uint64_t tailSize = std::min<uint64_t>(fileSize_, kEndRecordSize + 65535);
  if (tailSize < kEndRecordSize) return false;
  std::vector<unsigned char> tail(tailSize);
  uint64_t tailStart = fileSize_ - tailSize;
  if (!ReadAt(fd_, tail.data(), tail.size(), tailStart)) return false;
  size_t at = tail.size() - kEndRecordSize;
  while (U32(&tail[at]) != kEndSignature) {
    if (at == 0) return false;
    --at;
  }
  const unsigned char* e = &tail[at];
  uint64_t endPos = tailStart + at;
  // A split archive is left to libzip.
  if (U16(e + 4) != 0 || U16(e + 6) != 0 || U16(e + 8) != U16(e + 10)) return false;
  memberCount_ = U16(e + 10);
  directorySize_ = U32(e + 12);
  directoryOffset_ = U32(e + 16);
  unsigned char locator[20];
  if (endPos >= 20 && ReadAt(fd_, locator, 20, endPos - 20) &&
      U32(locator) == kZip64LocatorSignature) {
    // The zip64 end record holds the figures that do not fit the classic one.
    uint64_t recordPos = U64(locator + 8);
    if (U32(locator + 4) != 0 || U32(locator + 16) > 1 || recordPos + 56 > endPos - 20 ||
        !ReadAt(fd_, zip64Record_, sizeof zip64Record_, recordPos) ||
        U32(zip64Record_) != kZip64EndSignature || U32(zip64Record_ + 16) != 0 ||
        U32(zip64Record_ + 20) != 0 || U64(zip64Record_ + 24) != U64(zip64Record_ + 32))
      return false;
    zip64_ = true;
    memberCount_ = size_t(U64(zip64Record_ + 32));
    directorySize_ = U64(zip64Record_ + 40);
    directoryOffset_ = U64(zip64Record_ + 48);
    endPos = recordPos;  // the directory ends before the zip64 record
  } else if (memberCount_ == 0xFFFF || directoryOffset_ == 0xFFFFFFFF ||
             directorySize_ == 0xFFFFFFFF) {
    return false;
  }
  if (directoryOffset_ + directorySize_ > endPos) return false;
  size_t commentLength = std::min<size_t>(U16(e + 20), tail.size() - at - kEndRecordSize);
  comment_.assign(reinterpret_cast<const char*>(e + kEndRecordSize), commentLength);
  return true;
}

bool ZipDeletion::EachCentralHeader(const std::function<bool(const unsigned char*)>& each) {
  CentralDirectoryReader reader(fd_, directoryOffset_, directorySize_);
  // Exactly the counted headers, every one whole.
  for (size_t i = 0; i < memberCount_; ++i) {
    const unsigned char* h = reader.Next();
    if (!h || !each(h)) return false;
  }
  return true;
}

bool ZipDeletion::Plan(const std::string& hostArchive,
                       const std::function<bool(std::string_view)>& drop) {
  fd_ = open(hostArchive.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  fileSize_ = uint64_t(st.st_size);
  if (!ReadEndRecord()) return false;
  std::vector<uint64_t> offsets, droppedOffsets;
  offsets.reserve(memberCount_);
  dropFlags_.assign(memberCount_, false);
  size_t index = 0;
  bool usable = EachCentralHeader([&](const unsigned char* h) {
    bool wide = false;
    size_t position = OffsetPosition(h, &wide);
    if (position == 0) return false;
    uint64_t offset = LocalOffset(h, position, wide);
    // A member on another disk, or one that starts inside the directory: left to libzip.
    if (U16(h + 34) != 0 || offset >= directoryOffset_) return false;
    offsets.push_back(offset);
    std::string_view name(reinterpret_cast<const char*>(h + kCentralHeaderSize), U16(h + 28));
    if (drop(name)) {
      dropFlags_[index] = true;
      droppedNames_.emplace_back(name);
      droppedOffsets.push_back(offset);
    }
    ++index;
    return true;
  });
  if (!usable) return false;
  std::sort(offsets.begin(), offsets.end());
  // The members must tile the file from its first byte, each record reaching to the next.
  if (!offsets.empty() && offsets.front() != 0) return false;
  if (std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end()) return false;
  std::sort(droppedOffsets.begin(), droppedOffsets.end());
  uint64_t total = 0;
  for (uint64_t start : droppedOffsets) {
    auto next = std::upper_bound(offsets.begin(), offsets.end(), start);
    uint64_t end = next == offsets.end() ? directoryOffset_ : *next;
    removedBefore_.push_back(total);
    removed_.push_back({start, end});
    total += end - start;
  }
  return true;
}

uint64_t ZipDeletion::RemovedBefore(uint64_t offset) const {
  auto after = std::upper_bound(removed_.begin(), removed_.end(), offset,
                                [](uint64_t o, const Range& r) { return o < r.start; });
  if (after == removed_.begin()) return 0;
  size_t i = size_t(after - removed_.begin()) - 1;
  return removedBefore_[i] + (removed_[i].end - removed_[i].start);
}

bool ZipDeletion::CopyRange(int out, uint64_t start, uint64_t end, std::string* error) {
  uint64_t in = start;
  uint64_t left = end - start;
  // Large reads and writes: on ext4 the kernel's copy_file_range goes through splice a page at
  // a time and copies a large archive a quarter slower.
  std::vector<char> buffer(left > 0 ? size_t(std::min<uint64_t>(left, uint64_t(1) << 20)) : 0);
  while (left > 0) {
    size_t want = size_t(std::min<uint64_t>(left, buffer.size()));
    if (!ReadAt(fd_, buffer.data(), want, in)) {
      *error = "can't read the archive";
      return false;
    }
    if (!WriteAll(out, buffer.data(), want)) {
      *error = std::strerror(errno);
      return false;
    }
    in += want;
    left -= want;
  }
  return true;
}

bool ZipDeletion::Write(const std::string& temp, std::string* error) {
  struct stat st;
  mode_t mode = fstat(fd_, &st) == 0 ? (st.st_mode & 07777) : 0644;
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    *error = std::strerror(errno);
    return false;
  }
  fchmod(out, mode);  // whatever the umask
  bool ok = true;
  uint64_t from = 0;
  for (const Range& r : removed_) {
    if (ok && r.start > from) ok = CopyRange(out, from, r.start, error);
    from = r.end;
  }
  if (ok && directoryOffset_ > from) ok = CopyRange(out, from, directoryOffset_, error);

  // The kept entries of the central directory, each pointing to where its member is now.
  uint64_t newDirectoryOffset =
      directoryOffset_ - (removed_.empty() ? 0 : RemovedBefore(directoryOffset_));
  std::vector<unsigned char> pending;
  pending.reserve(kChunk);
  size_t index = 0, kept = 0;
  uint64_t newDirectorySize = 0;
  bool written = true;
  if (ok) {
    ok = EachCentralHeader([&](const unsigned char* h) {
      if (!dropFlags_[index++]) {
        size_t size = CentralHeaderSize(h);
        size_t at = pending.size();
        pending.insert(pending.end(), h, h + size);
        bool wide = false;
        size_t position = OffsetPosition(h, &wide);
        uint64_t offset = LocalOffset(h, position, wide);
        uint64_t moved = offset - RemovedBefore(offset);
        if (wide) {
          Put64(&pending[at + position], moved);
        } else {
          Put32(&pending[at + position], uint32_t(moved));
        }
        newDirectorySize += size;
        ++kept;
        if (pending.size() >= kChunk) {
          written = WriteAll(out, pending.data(), pending.size());
          pending.clear();
        }
      }
      return written;
    });
    if (!ok && written) *error = "can't read the archive";
  }
  if (ok && zip64_) {
    // The zip64 end record as it was, with the new figures, and its locator.
    uint64_t recordPos = newDirectoryOffset + newDirectorySize;
    Put64(zip64Record_ + 24, kept);
    Put64(zip64Record_ + 32, kept);
    Put64(zip64Record_ + 40, newDirectorySize);
    Put64(zip64Record_ + 48, newDirectoryOffset);
    Put64(zip64Record_ + 4, sizeof zip64Record_ - 12);
    unsigned char locator[20] = {0x50, 0x4b, 0x06, 0x07};
    Put64(locator + 8, recordPos);
    Put32(locator + 16, 1);
    pending.insert(pending.end(), zip64Record_, zip64Record_ + sizeof zip64Record_);
    pending.insert(pending.end(), locator, locator + sizeof locator);
  }
  if (ok) {
    unsigned char end[kEndRecordSize] = {0x50, 0x4b, 0x05, 0x06};
    Put16(end + 8, uint16_t(std::min<uint64_t>(kept, 0xFFFF)));
    Put16(end + 10, uint16_t(std::min<uint64_t>(kept, 0xFFFF)));
    Put32(end + 12, uint32_t(std::min<uint64_t>(newDirectorySize, 0xFFFFFFFF)));
    Put32(end + 16, uint32_t(std::min<uint64_t>(newDirectoryOffset, 0xFFFFFFFF)));
    Put16(end + 20, uint16_t(comment_.size()));
    pending.insert(pending.end(), end, end + kEndRecordSize);
    pending.insert(pending.end(), comment_.begin(), comment_.end());
    written = WriteAll(out, pending.data(), pending.size());
    ok = written;
  }
  if (!written) *error = std::strerror(errno);
  if (close(out) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace standins
