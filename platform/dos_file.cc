#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/background_io.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "platform/fault.h"
#include "platform/host_transfer.h"
#include "platform/pipe_write.h"
#include "platform/screen.h"

namespace dos {
namespace {

// Handles opened on CON: writes go to standard output, reads come from standard input.
std::set<int> consoleHandles;

bool Faulted(FaultCall call, uint16_t* code) {
  return TakeFault(call, code);
}

// An ENOENT means a missing directory on the way (3) unless the parent exists (2).
uint16_t PathError(int err, const std::string& hostPath) {
  if (err != ENOENT) return ErrorFromErrno(err);
  size_t slash = hostPath.rfind('/');
  std::string parent = slash == 0 || slash == std::string::npos
                           ? std::string("/")
                           : std::string(hostPath.data(), slash);
  struct stat st;
  bool parentThere = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return ErrorFromErrno(err, !parentThere);
}

uint16_t OpenDevice(Device device, int access, Handle* handle) {
  int fd;
  if (device == Device::kNul) {
    fd = open("/dev/null", (access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC);
  } else {
    fd = fcntl(access == 0 ? 0 : 1, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) return ErrorFromErrno(errno);
  if (device == Device::kCon) consoleHandles.insert(fd);
  *handle = Handle(fd);
  return kOk;
}

uint16_t OpenHost(std::string_view path, int flags, Handle* handle) {
  ResolvedPath r;
  uint16_t error = ResolvePath(path, &r);
  if (error != kOk) return error;
  int access = (flags & O_ACCMODE) == O_RDONLY ? 0 : (flags & O_ACCMODE) == O_WRONLY ? 1 : 2;
  if (r.device != Device::kNone) return OpenDevice(r.device, access, handle);
  // DOS never opens a directory as a file, and a host fifo, socket or device is no file to
  // DOS either (find first does not show them): opening one could wait for a writer forever or
  // read without end. Non-blocking, so that a fifo put there meanwhile cannot hold the open.
  struct stat st;
  if (stat(r.hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return ErrorFromErrno(EISDIR);
  int fd = open(r.hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return PathError(errno, r.hostPath);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ErrorFromErrno(EISDIR);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd > 0xFFFF) {
    close(fd);
    return ErrorFromErrno(EMFILE);
  }
  *handle = Handle(fd);
  return kOk;
}

uint8_t AttributesOf(const std::string& hostPath, const std::string& name, const struct stat& st) {
  uint8_t attr = S_ISDIR(st.st_mode) ? kDirectory : kArchive;
  if (access(hostPath.c_str(), W_OK) != 0) attr |= kReadOnly;
  if (!name.empty() && name[0] == '.') attr |= kHidden;
  return attr;
}

void PackTime(time_t t, uint16_t* date, uint16_t* time) {
  struct tm tm;
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *date = (0 << 9) | (1 << 5) | 1;
    *time = 0;
    return;
  }
  if (year > 2107) year = 2107;
  *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

struct Search {
  std::string dir;
  std::vector<std::string> names;  // matching names in byte order
  size_t next = 0;
  uint8_t mask = 0;
};
std::map<int, Search> searches;
int nextSearch = 0;
constexpr size_t kMaxSearches = 64;

// Fills found with the next entry of the search that the mask admits; 18 at the end.
uint16_t Advance(Search& s, FindData* found) {
  while (s.next < s.names.size()) {
    const std::string& name = s.names[s.next++];
    std::string host = s.dir == "/" ? "/" + name : s.dir + "/" + name;
    struct stat st;
    // Fifos, sockets, devices and dangling links are no files to DOS.
    if (stat(host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
    uint8_t attr = AttributesOf(host, name, st);
    if (attr & (kHidden | kSystem | kDirectory) & ~s.mask) continue;
    found->attribute = attr;
    PackTime(st.st_mtime, &found->date, &found->time);
    found->size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
    size_t n = std::min(name.size(), sizeof found->name - 1);
    name.copy(found->name, n);
    found->name[n] = '\0';
    return kOk;
  }
  return kNoMoreFiles;
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// One part (name or extension) against its pattern part.
bool MatchPart(std::string_view pattern, std::string_view name) {
  size_t n = 0;
  for (char p : pattern) {
    if (p == '*') return true;  // the rest of the part; anything after '*' is ignored
    if (p == '?') {
      if (n < name.size()) ++n;  // one character, or the end of the part
      continue;
    }
    if (n >= name.size() || UpperAscii(name[n]) != UpperAscii(p)) return false;
    ++n;
  }
  return n == name.size();
}

void SplitName(std::string_view s, std::string_view* base, std::string_view* ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    *base = s;
    *ext = {};
  } else {
    *base = s.substr(0, dot);
    *ext = s.substr(dot + 1);
  }
}

}  // namespace

uint16_t Open(std::string_view path, uint8_t mode, Handle* handle) {
  uint16_t code;
  if (Faulted(FaultCall::kOpen, &code)) return code;
  int access = mode & 7;
  if (access > 2) return kInvalidAccess;
  int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  return OpenHost(path, flags, handle);
}

uint16_t Create(std::string_view path, Handle* handle) {
  uint16_t code;
  if (Faulted(FaultCall::kCreate, &code)) return code;
  return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, handle);
}

uint16_t CreateNew(std::string_view path, Handle* handle) {
  uint16_t code;
  if (Faulted(FaultCall::kCreate, &code)) return code;
  uint16_t error = OpenHost(path, O_RDWR | O_CREAT | O_EXCL, handle);
  return error == kAccessDenied && LastErrno() == EEXIST ? uint16_t(kFileExists) : error;
}

uint16_t LockFile(Handle handle) {
  uint16_t code;
  if (Faulted(FaultCall::kLock, &code)) return code;
  // Only files are shared this way; NUL and the console are no one's to lock.
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return kOk;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // through the end, however far the file grows
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (fcntl(handle, F_SETLK, &lock) == 0) return kOk;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      // A file system without record locks: nobody else can hold one either.
      if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return kOk;
      return ErrorFromErrno(errno);
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= 5) return kLockViolation;
    struct timespec pause = {0, 1000000};  // 1 ms: another node's entry takes less
    nanosleep(&pause, nullptr);
  }
}

uint16_t Read(Handle handle, void* buffer, uint16_t count, uint16_t* got) {
  *got = 0;
  uint16_t code;
  if (Faulted(FaultCall::kRead, &code)) return code;
  int fd = consoleHandles.count(handle) ? 0 : handle;
  if (fd == 0) bios::FlushOutput();  // a prompt shows before the program waits
  size_t total = 0;
  int err = platform::ReadFully(fd, static_cast<char*>(buffer), count, &total);
  if (err != 0) return ErrorFromErrno(err);
  *got = uint16_t(total);
  return kOk;
}

uint16_t Write(Handle handle, const void* buffer, uint16_t count, uint16_t* written) {
  uint32_t n = 0;
  uint16_t error = WriteLong(handle, buffer, count, &n);
  *written = uint16_t(n);
  return error;
}

uint16_t WriteLong(Handle handle, const void* buffer, uint32_t count, uint32_t* written) {
  *written = 0;
  uint16_t code;
  if (Faulted(FaultCall::kWrite, &code)) {
    if (code != kShortWrite) return code;
    // A disk that fills during the write: the first half reaches the file.
    count = count / 2;
    if (count == 0) return kOk;  // never the write of nothing, which cuts the file
  }
  int fd = consoleHandles.count(handle) ? 1 : handle;
  // Keep the order with what the screen layer has buffered.
  if (fd == 1 || fd == 2) bios::FlushOutput();
  if (count == 0) {
    // A write of nothing cuts the file at the current position.
    struct stat st;
    if (fstat(fd, &st) != 0) return ErrorFromErrno(errno);
    if (S_ISREG(st.st_mode)) {
      off_t at = lseek(fd, 0, SEEK_CUR);
      if (at < 0 || ftruncate(fd, at) != 0) return ErrorFromErrno(errno);
    }
    return kOk;
  }
  size_t total = 0;
  int err = platform::WriteFully(fd, static_cast<const char*>(buffer), count, &total);
  *written = uint32_t(total);
  return WriteResult(err, total);
}

uint16_t Seek(Handle handle, int32_t offset, uint8_t method, uint32_t* position) {
  uint16_t code;
  if (Faulted(FaultCall::kSeek, &code)) return code;
  if (method > kFromEnd) return kInvalidFunction;
  int whence = method == kFromStart ? SEEK_SET : method == kFromCurrent ? SEEK_CUR : SEEK_END;
  // DOS takes the offset from the start as unsigned.
  off_t off = method == kFromStart ? off_t(uint32_t(offset)) : off_t(offset);
  off_t at = lseek(handle, off, whence);
  if (at < 0) return ErrorFromErrno(errno);
  if (position) *position = uint32_t(at);
  return kOk;
}

void EndFileAt(Handle handle, uint32_t position) {
  uint16_t none = 0;
  if (Seek(handle, int32_t(position), kFromStart, nullptr) == kOk) Write(handle, "", 0, &none);
}

uint16_t Close(Handle handle) {
  EndBackgroundIo(handle);
  consoleHandles.erase(handle);
  if (close(handle) != 0 && errno != EINTR) return ErrorFromErrno(errno);
  return kOk;
}

uint16_t Delete(std::string_view path) {
  uint16_t code;
  if (Faulted(FaultCall::kDelete, &code)) return code;
  ResolvedPath r;
  uint16_t error = ResolvePath(path, &r);
  if (error != kOk) return error;
  if (r.device != Device::kNone) return kAccessDenied;
  struct stat st;
  if (lstat(r.hostPath.c_str(), &st) != 0) return PathError(errno, r.hostPath);
  if (S_ISDIR(st.st_mode)) return ErrorFromErrno(EISDIR);
  // DOS refuses to delete a read-only file.
  if (!S_ISLNK(st.st_mode) && access(r.hostPath.c_str(), W_OK) != 0) return ErrorFromErrno(EACCES);
  if (unlink(r.hostPath.c_str()) != 0) return PathError(errno, r.hostPath);
  return kOk;
}

uint16_t Rename(std::string_view from, std::string_view to) {
  uint16_t code;
  if (Faulted(FaultCall::kRename, &code)) return code;
  ResolvedPath a, b;
  uint16_t error = ResolvePath(from, &a);
  if (error == kOk) error = ResolvePath(to, &b);
  if (error != kOk) return error;
  if (a.device != Device::kNone || b.device != Device::kNone) return kAccessDenied;
  struct stat st;
  if (lstat(a.hostPath.c_str(), &st) != 0) return PathError(errno, a.hostPath);
  if (a.hostPath == b.hostPath) return kOk;
  // DOS never replaces an existing file by renaming onto it.
  if (renameat2(AT_FDCWD, a.hostPath.c_str(), AT_FDCWD, b.hostPath.c_str(), RENAME_NOREPLACE) == 0)
    return kOk;
  if (errno != EINVAL && errno != ENOSYS) {
    return errno == EEXIST ? ErrorFromErrno(EACCES) : PathError(errno, b.hostPath);
  }
  if (lstat(b.hostPath.c_str(), &st) == 0) return ErrorFromErrno(EACCES);
  if (rename(a.hostPath.c_str(), b.hostPath.c_str()) != 0) return PathError(errno, b.hostPath);
  return kOk;
}

uint16_t MakeDirectory(std::string_view path) {
  uint16_t code;
  if (Faulted(FaultCall::kMakeDirectory, &code)) return code;
  ResolvedPath r;
  uint16_t error = ResolvePath(path, &r);
  if (error != kOk) return error;
  if (r.device != Device::kNone) return kAccessDenied;
  if (mkdir(r.hostPath.c_str(), 0777) != 0) {
    return errno == ENOENT ? ErrorFromErrno(errno, true) : ErrorFromErrno(errno);
  }
  return kOk;
}

uint16_t RemoveDirectory(std::string_view path) {
  uint16_t code;
  if (Faulted(FaultCall::kRemoveDirectory, &code)) return code;
  ResolvedPath r;
  uint16_t error = ResolvePath(path, &r);
  if (error != kOk) return error;
  if (r.device != Device::kNone) return kPathNotFound;
  if (IsCurrentDirectory(r.hostPath)) return kCurrentDirectory;
  if (rmdir(r.hostPath.c_str()) != 0) {
    return errno == ENOENT ? ErrorFromErrno(errno, true) : ErrorFromErrno(errno);
  }
  return kOk;
}

uint16_t FindFirst(std::string_view pattern, uint8_t attributeMask, FindData* found) {
  if (found->search >= 0) searches.erase(found->search);
  found->search = -1;
  size_t cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string_view dirPart = cut == std::string_view::npos   ? std::string_view(".")
                             : cut == 1 && pattern[1] == ':' ? pattern.substr(0, 2)
                                                             : pattern.substr(0, cut + 1);
  std::string_view namePart = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  std::string dirPath(dirPart);
  if (dirPath.size() == 2 && dirPath[1] == ':') dirPath += '.';
  ResolvedPath r;
  uint16_t error = ResolvePath(dirPath, &r);
  if (error != kOk) return error;
  if (r.device != Device::kNone) return kPathNotFound;
  DIR* d = opendir(r.hostPath.c_str());
  if (d == nullptr) return ErrorFromErrno(errno, true);
  Search s;
  s.dir = r.hostPath;
  s.mask = attributeMask;
  if (attributeMask != kVolumeLabel && !namePart.empty()) {
    while (dirent* e = readdir(d)) {
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      if (WildcardMatch(namePart, name)) s.names.emplace_back(name);
    }
  }
  closedir(d);
  std::sort(s.names.begin(), s.names.end());
  error = Advance(s, found);
  if (error != kOk) return error;
  if (s.next < s.names.size()) {
    // A program may leave a search unfinished; keep only the latest ones.
    if (searches.size() >= kMaxSearches) searches.erase(searches.begin());
    found->search = nextSearch++;
    if (nextSearch < 0) nextSearch = 0;
    searches[found->search] = std::move(s);
  }
  return kOk;
}

uint16_t FindNext(FindData* found) {
  auto it = searches.find(found->search);
  if (it == searches.end()) {
    found->search = -1;
    return kNoMoreFiles;
  }
  uint16_t error = Advance(it->second, found);
  if (error != kOk || it->second.next >= it->second.names.size()) {
    searches.erase(it);
    found->search = -1;
  }
  return error;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pBase, pExt, nBase, nExt;
  SplitName(pattern, &pBase, &pExt);
  SplitName(name, &nBase, &nExt);
  return MatchPart(pBase, nBase) && MatchPart(pExt, nExt);
}

}  // namespace dos

namespace platform {

int ReadFully(int fd, char* buffer, size_t count, size_t* got) {
  size_t total = 0;
  int regular = -1;  // asked only after a short read: a full one needs no more calls
  while (total < count) {
    ssize_t n = read(fd, buffer + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (total > 0) break;
      *got = 0;
      return errno;
    }
    if (n == 0) break;
    total += size_t(n);
    if (total == count) break;
    // A pipe or a terminal gives what it has; only a file is read to the full count.
    if (regular < 0) {
      struct stat st;
      regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    if (!regular) break;
  }
  *got = total;
  return 0;
}

int WriteFully(int fd, const char* buffer, size_t count, size_t* written, bool regularFile) {
  size_t total = 0;
  int err = 0;
  while (total < count) {
    ssize_t n = regularFile ? write(fd, buffer + total, count - total)
                            : WriteWithoutSigpipe(fd, buffer + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    if (n == 0) break;
    total += size_t(n);
  }
  *written = total;
  return err;
}

}  // namespace platform

namespace dos {

uint16_t WriteResult(int err, size_t written) {
  if (err == 0) return kOk;
  if (err == ENOSPC || err == EFBIG || err == EDQUOT) {
    ErrorFromErrno(err);  // kept for the message
    return kOk;
  }
  return written > 0 ? uint16_t(kOk) : ErrorFromErrno(err);
}

}  // namespace dos
