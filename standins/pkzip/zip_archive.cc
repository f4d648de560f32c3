#include "standins/pkzip/zip_archive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "standins/common/bytes.h"
#include "standins/common/host_files.h"
#include "standins/common/member_name.h"
#include "standins/pkzip/central_directory.h"
#include "standins/pkzip/old_methods.h"

namespace standins {
namespace {

// The zip64 end record, when the classic one points to it.
bool Zip64Directory(FILE* f, long eocdPos, uint64_t* offset, uint64_t* size, uint64_t* count) {
  unsigned char loc[20];
  if (eocdPos < 20 || fseek(f, eocdPos - 20, SEEK_SET) != 0 || fread(loc, 1, 20, f) != 20 ||
      U32(loc) != 0x07064b50)
    return false;
  unsigned char rec[56];
  if (fseeko(f, off_t(U64(loc + 8)), SEEK_SET) != 0 || fread(rec, 1, 56, f) != 56 ||
      U32(rec) != 0x06064b50)
    return false;
  *count = U64(rec + 32);
  *size = U64(rec + 40);
  *offset = U64(rec + 48);
  return true;
}

}  // namespace

bool ZipEntry::IsLink() const {
  return madeBy == 3 && ((externalAttributes >> 16) & 0170000) == 0120000;
}

ZipDirectory::~ZipDirectory() {
  if (fd_ >= 0) close(fd_);
}

namespace {

constexpr size_t kWindow = 1 << 16;

// One central header into an entry; the name points into the header's bytes.
void ParseCentralHeader(const unsigned char* h, ZipEntry* e) {
  e->madeBy = h[5];
  e->flags = U16(h + 8);
  e->method = U16(h + 10);
  e->dosTime = U16(h + 12);
  e->dosDate = U16(h + 14);
  e->crc = U32(h + 16);
  e->compressedSize = U32(h + 20);
  e->length = U32(h + 24);
  size_t nameLen = U16(h + 28), extraLen = U16(h + 30);
  e->externalAttributes = U32(h + 38);
  e->localHeaderOffset = U32(h + 42);
  e->name = std::string_view(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLen);
  // Sizes that do not fit 32 bits are in the zip64 extra field, in this order.
  const unsigned char* x = h + kCentralHeaderSize + nameLen;
  for (size_t i = 0; i + 4 <= extraLen;) {
    uint16_t id = U16(x + i), len = U16(x + i + 2);
    if (i + 4 + len > extraLen) break;
    if (id == 1) {
      size_t j = i + 4;
      if (e->length == 0xFFFFFFFF && j + 8 <= i + 4 + len) e->length = U64(x + j), j += 8;
      if (e->compressedSize == 0xFFFFFFFF && j + 8 <= i + 4 + len)
        e->compressedSize = U64(x + j), j += 8;
      if (e->localHeaderOffset == 0xFFFFFFFF && j + 8 <= i + 4 + len)
        e->localHeaderOffset = U64(x + j), j += 8;
    }
    i += 4 + len;
  }
}

}  // namespace

bool ZipDirectory::Read(const std::string& hostPath, std::string* error) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) {
    *error = "can't open";
    return false;
  }
  Closer closer{f};
  if (fseeko(f, 0, SEEK_END) != 0) return *error = "not a ZIP file", false;
  off_t fileSize = ftello(f);
  // The end record lies in the last 22 + 65535 bytes (a comment of at most 64 KB).
  off_t tailSize = fileSize < 65557 ? fileSize : 65557;
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
  if (tailSize < 22 || fseeko(f, fileSize - tailSize, SEEK_SET) != 0 ||
      fread(tail.data(), 1, tail.size(), f) != tail.size())
    return *error = "not a ZIP file", false;
  long found = -1;
  for (long i = long(tail.size()) - 22; i >= 0; --i)
    if (U32(&tail[size_t(i)]) == 0x06054b50) {
      found = i;
      break;
    }
  if (found < 0) return *error = "not a ZIP file", false;
  const unsigned char* eocd = &tail[size_t(found)];
  uint64_t count = U16(eocd + 10), size = U32(eocd + 12), offset = U32(eocd + 16);
  long eocdPos = long(fileSize - tailSize + found);
  if (count == 0xFFFF || offset == 0xFFFFFFFF) Zip64Directory(f, eocdPos, &offset, &size, &count);
  if (offset > uint64_t(fileSize) || size > uint64_t(fileSize) - offset)
    return *error = "not a ZIP file", false;
  fd_ = dup(fileno(f));
  if (fd_ < 0) return *error = "can't read", false;
  directoryOffset_ = offset;
  directorySize_ = size;
  // Every entry is read once here, so that damage is found before anything is shown or
  // written; nothing of them is kept.
  uint64_t entries = 0;
  if (!ForEach([&entries](const ZipEntry&) { return ++entries, true; }, error)) return false;
  if (entries != count && count != 0xFFFF) return *error = "damaged ZIP file", false;
  count_ = entries;
  return true;
}

bool ZipDirectory::ForEach(const std::function<bool(const ZipEntry&)>& each,
                           std::string* error) const {
  CentralDirectoryReader reader(fd_, directoryOffset_, directorySize_);
  // The entries end at the first header that is not whole or not a central header.
  for (uint64_t index = 0;; ++index) {
    const unsigned char* h = reader.Next();
    if (!h) return true;
    ZipEntry e;
    ParseCentralHeader(h, &e);
    e.index = index;
    e.headerOffset = reader.Offset();
    if (!each(e)) {
      if (error->empty()) *error = "stopped";
      return false;
    }
  }
}

bool ZipDirectory::EntryAt(uint64_t headerOffset, uint64_t index, ZipEntry* e) {
  uint64_t end = directoryOffset_ + directorySize_;
  auto load = [&](size_t need) {
    if (headerOffset >= windowStart_ && headerOffset + need <= windowStart_ + window_.size())
      return true;
    if (headerOffset + need > end) return false;
    window_.resize(std::max<size_t>(need, size_t(std::min<uint64_t>(kWindow, end - headerOffset))));
    windowStart_ = headerOffset;
    return ReadAt(fd_, window_.data(), window_.size(), headerOffset);
  };
  if (!load(kCentralHeaderSize)) return false;
  size_t size = CentralHeaderSize(&window_[headerOffset - windowStart_]);
  if (!load(size)) return false;
  ParseCentralHeader(&window_[headerOffset - windowStart_], e);
  e->index = index;
  e->headerOffset = headerOffset;
  return true;
}

namespace {

// The compressed bytes of one member, straight from the archive.
class MemberSource : public ByteSource {
 public:
  MemberSource(FILE* archive, uint64_t size) : archive_(archive), left_(size) {}
  size_t Read(uint8_t* buf, size_t n) override {
    if (n > left_) n = size_t(left_);
    size_t got = n ? std::fread(buf, 1, n, archive_) : 0;
    left_ -= got;
    if (got < n) short_ = true;
    if (got < n) left_ = 0;
    return got;
  }
  // True when the archive ended before the member's data did.
  bool Short() const { return short_; }

 private:
  FILE* archive_;
  uint64_t left_;
  bool short_ = false;
};

// The decoded bytes: counted, their CRC-32 taken, and written unless only tested.
class MemberSink : public ByteSink {
 public:
  explicit MemberSink(FILE* out) : out_(out) {}
  bool Write(const uint8_t* data, size_t n) override {
    crc_ = crc32(crc_, data, uInt(n));
    written_ += n;
    return !out_ || std::fwrite(data, 1, n, out_) == n;
  }
  uLong crc() const { return crc_; }
  uint64_t written() const { return written_; }

 private:
  FILE* out_;
  uLong crc_ = crc32(0, nullptr, 0);
  uint64_t written_ = 0;
};

bool Inflate(MemberSource& in, uint64_t length, MemberSink& out, std::string* error) {
  z_stream z = {};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return *error = "out of memory", false;
  std::vector<unsigned char> input(65536), buf(65536);
  bool ok = true, done = false;
  while (ok && !done) {
    size_t n = in.Read(input.data(), input.size());
    z.next_in = input.data();
    z.avail_in = uInt(n);
    do {
      z.next_out = buf.data();
      z.avail_out = uInt(buf.size());
      int rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_in == 0)) {
        *error = "damaged data";
        ok = false;
        break;
      }
      size_t got = buf.size() - z.avail_out;
      // More than the member's length is damage: stop before it fills the disk.
      if (out.written() + got > length) {
        *error = "damaged data";
        ok = false;
        break;
      }
      if (!out.Write(buf.data(), got)) {
        *error = "write error";
        ok = false;
      }
      if (rc == Z_STREAM_END) done = true;
    } while (ok && !done && z.avail_out == 0);
    if (ok && !done && n == 0) {
      *error = in.Short() ? "archive ends early" : "damaged data";
      ok = false;
    }
  }
  inflateEnd(&z);
  return ok;
}

}  // namespace

bool CopyMemberData(FILE* archive, const ZipEntry& e, FILE* out, bool* handled,
                    std::string* error) {
  *handled = (e.method == 0 || e.method == 8 || IsOldMethod(e.method)) && !e.IsEncrypted();
  if (!*handled) return false;
  unsigned char local[30];
  if (fseeko(archive, off_t(e.localHeaderOffset), SEEK_SET) != 0 ||
      std::fread(local, 1, 30, archive) != 30 || U32(local) != 0x04034b50 ||
      fseeko(archive, off_t(U16(local + 26)) + U16(local + 28), SEEK_CUR) != 0) {
    *error = "damaged local header";
    return false;
  }
  MemberSource in(archive, e.compressedSize);
  MemberSink sink(out);
  bool ok;
  if (e.method == 0) {
    if (e.compressedSize != e.length) return *error = "damaged data: sizes differ", false;
    std::vector<uint8_t> buf(65536);
    ok = true;
    while (ok) {
      size_t n = in.Read(buf.data(), buf.size());
      if (n == 0) break;
      if (!sink.Write(buf.data(), n)) ok = false, *error = "write error";
    }
  } else if (e.method == 8) {
    ok = Inflate(in, e.length, sink, error);
  } else {
    ok = DecodeOldMethod(e.method, e.flags, in, e.length, sink, error);
  }
  if (ok && in.Short()) {
    *error = "archive ends early";
    ok = false;
  }
  if (ok && (sink.written() != e.length || sink.crc() != e.crc)) {
    *error = "CRC error";
    ok = false;
  }
  return ok;
}

std::string MethodName(const ZipEntry& e) {
  switch (e.method) {
    case 0:
      return "Stored";
    case 1:
      return "Shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
      return "Reduce" + std::to_string(e.method - 1);
    case 6:
      return "Implode";
    case 8:
      return std::string("Deflat") + "NXFS"[(e.flags >> 1) & 3];
    case 9:
      return "Deflt64";
    case 12:
      return "BZip2";
    default:
      return "Unknown";
  }
}

std::string ZipArchivePath(const std::string& dosPath, std::string* dosShown) {
  std::string name = dosPath;
  std::string_view base = BaseName(name);
  if (base.find('.') == std::string_view::npos) name += ".ZIP";
  *dosShown = name;
  return HostPathOf(name);
}

}  // namespace standins
