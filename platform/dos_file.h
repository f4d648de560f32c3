// The DOS file functions on host files. Every call reports a DOS error code, never an errno.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

using Handle = uint16_t;

// Attribute bits of directory entries.
enum Attribute : uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

enum SeekMethod : uint8_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// access in the low 3 bits: 0 read, 1 write, 2 read and write; share bits are accepted.
uint16_t Open(std::string_view path, uint8_t mode, Handle* handle);
// Creates or truncates.
uint16_t Create(std::string_view path, Handle* handle);
// Creates a file that does not exist yet (DOS create new file): 80 when it exists, so a file
// another process has just created is never cut.
uint16_t CreateNew(std::string_view path, Handle* handle);
// A write record lock on the whole file, its end and beyond included, held until the handle is
// closed: what an append to a file that other processes append to as well holds from its seek
// to the end through its last write (dosemu2 maps DOS file sharing onto the same locks). Waits
// up to five seconds for another process's lock, then gives 33 (lock violation). A handle on
// a device (NUL, CON) needs no lock.
uint16_t LockFile(Handle handle);
uint16_t Read(Handle handle, void* buffer, uint16_t count, uint16_t* got);
// A full disk is not an error here: *written is then smaller than count.
uint16_t Write(Handle handle, const void* buffer, uint16_t count, uint16_t* written);
// Write without DOS's 64 KB limit, for a program that writes a whole file in few large pieces
// (the host's cost is in the number of writes); otherwise the same as Write.
uint16_t WriteLong(Handle handle, const void* buffer, uint32_t count, uint32_t* written);
uint16_t Seek(Handle handle, int32_t offset, uint8_t method, uint32_t* position);
// Takes a write back: the file ends at position again (a seek there and DOS's write of nothing).
void EndFileAt(Handle handle, uint32_t position);
uint16_t Close(Handle handle);
uint16_t Delete(std::string_view path);
uint16_t Rename(std::string_view from, std::string_view to);
uint16_t MakeDirectory(std::string_view path);
uint16_t RemoveDirectory(std::string_view path);
uint16_t ChangeDirectory(std::string_view path);

// One directory entry as find first / find next report it.
struct FindData {
  uint8_t attribute = 0;
  uint16_t time = 0;    // DOS packed time of the host modification time, local time
  uint16_t date = 0;    // DOS packed date
  uint64_t size = 0;    // the host file's whole size: uploads may pass DOS's 4 GB
  char name[256] = {};  // the host name as it stands
  int search = -1;      // the layer's own search state
};

// DOS find first: the pattern's last component may hold DOS wild cards. Entries whose
// attributes hold a bit outside the mask among hidden, system and directory are skipped.
// 18 when nothing (more) matches.
uint16_t FindFirst(std::string_view pattern, uint8_t attributeMask, FindData* found);
uint16_t FindNext(FindData* found);

// DOS wild-card matching of one name (name and extension matched separately).
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace dos
