#include "platform/background_io.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos_error.h"
#include "platform/fault.h"
#include "platform/host_transfer.h"

namespace dos {
namespace {

// Starts fn on a thread that takes no signals: they stay the main thread's, whose handlers
// restore the screen and run the exit chain.
bool StartThread(std::thread* thread, void (*fn)(void*), void* state) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  bool started = true;
  try {
    *thread = std::thread(fn, state);
  } catch (...) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return started;
}

struct Reader {
  int fd = -1;
  char* area = nullptr;
  uint32_t pieceSize = 0;
  uint64_t pieces = 0;
  std::vector<size_t> got;  // a slot's bytes
  std::vector<int> err;     // a slot's errno
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t filled = 0;  // pieces read so far
  uint64_t taken = 0;   // pieces given to the caller; the last of them is the caller's
  bool done = false;    // the thread has read its last piece: a short one, or a failure
  bool stop = false;
  std::thread thread;

  // Slots holding the caller's piece or pieces not taken yet.
  uint64_t Occupied() const { return filled - (taken > 0 ? taken - 1 : 0); }
  char* Slot(uint64_t piece) const { return area + (piece % pieces) * pieceSize; }
};

// Once the area is full, the thread waits until half of it is free again, so that it is woken
// once for many pieces.
void ReadPieces(void* state) {
  Reader& r = *static_cast<Reader*>(state);
  for (uint64_t piece = 0;; ++piece) {
    {
      std::unique_lock<std::mutex> lock(r.mutex);
      if (r.Occupied() == r.pieces)
        r.changed.wait(lock, [&r] { return r.stop || r.Occupied() <= r.pieces / 2; });
      if (r.stop) return;
    }
    size_t got = 0;
    int err = platform::ReadFully(r.fd, r.Slot(piece), r.pieceSize, &got);
    std::lock_guard<std::mutex> lock(r.mutex);
    r.got[piece % r.pieces] = got;
    r.err[piece % r.pieces] = err;
    ++r.filled;
    if (err != 0 || got < r.pieceSize) r.done = true;
    r.changed.notify_all();  // costs nothing when the caller is not waiting
    if (r.done) return;
  }
}

struct Writer {
  int fd = -1;
  std::mutex mutex;
  std::condition_variable changed;
  const char* bytes = nullptr;
  size_t count = 0;    // what the thread is to write
  uint32_t asked = 0;  // what the caller asked for (more than count after a short-write fault)
  bool busy = false;
  bool stop = false;
  bool started = false;
  // The last write's result, complete when busy is false.
  int err = 0;
  size_t written = 0;
  uint16_t faultCode = kOk;  // a faulted call's code
  std::thread thread;
};

void WritePieces(void* state) {
  Writer& w = *static_cast<Writer*>(state);
  std::unique_lock<std::mutex> lock(w.mutex);
  for (;;) {
    w.changed.wait(lock, [&w] { return w.stop || w.busy; });
    if (!w.busy) return;
    const char* bytes = w.bytes;
    size_t count = w.count;
    lock.unlock();
    size_t written = 0;
    int err = platform::WriteFully(w.fd, bytes, count, &written, true);
    lock.lock();
    w.err = err;
    w.written = written;
    w.busy = false;
    w.changed.notify_all();
  }
}

// Only the caller's thread looks up and changes these; a thread has only its own record.
std::map<Handle, std::unique_ptr<Reader>>& Readers() {
  static auto* readers = new std::map<Handle, std::unique_ptr<Reader>>;
  return *readers;
}
std::map<Handle, std::unique_ptr<Writer>>& Writers() {
  static auto* writers = new std::map<Handle, std::unique_ptr<Writer>>;
  return *writers;
}

bool RegularFile(int fd, off_t* size) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = st.st_size;
  return true;
}

void WaitIdle(Writer& w) {
  std::unique_lock<std::mutex> lock(w.mutex);
  w.changed.wait(lock, [&w] { return !w.busy; });
}

}  // namespace

bool StartReadAhead(Handle handle, char* area, uint32_t areaSize, uint16_t pieceSize) {
  if (Readers().count(handle) != 0 || pieceSize == 0 || areaSize / pieceSize < 2) return false;
  off_t size = 0;
  if (!RegularFile(handle, &size) || size <= off_t(areaSize)) return false;
  auto reader = std::make_unique<Reader>();
  reader->fd = handle;
  reader->area = area;
  reader->pieceSize = pieceSize;
  reader->pieces = areaSize / pieceSize;
  reader->got.assign(reader->pieces, 0);
  reader->err.assign(reader->pieces, 0);
  if (!StartThread(&reader->thread, ReadPieces, reader.get())) return false;
  Readers()[handle] = std::move(reader);
  return true;
}

uint16_t ReadAhead(Handle handle, char** data, uint16_t* got) {
  *got = 0;
  uint16_t code;
  if (TakeFault(FaultCall::kRead, &code)) return code;
  auto found = Readers().find(handle);
  if (found == Readers().end()) return kInvalidHandle;
  Reader& r = *found->second;
  std::unique_lock<std::mutex> lock(r.mutex);
  uint64_t piece = r.taken;
  size_t count = 0;
  int err = 0;
  if (r.done && piece == r.filled) {
    // The thread has stopped: from here on each piece is read in the caller's thread, into the
    // slot behind the caller's piece, as Read would read it.
    lock.unlock();
    err = platform::ReadFully(r.fd, r.Slot(piece), r.pieceSize, &count);
    lock.lock();
    ++r.filled;
  } else {
    r.changed.wait(lock, [&r, piece] { return r.filled > piece; });
    count = r.got[piece % r.pieces];
    err = r.err[piece % r.pieces];
  }
  ++r.taken;
  if (r.Occupied() <= r.pieces / 2) r.changed.notify_all();
  lock.unlock();
  if (err != 0) return ErrorFromErrno(err);
  *data = r.Slot(piece);
  *got = uint16_t(count);
  return kOk;
}

void StartWrite(Handle handle, const void* bytes, uint32_t count) {
  std::unique_ptr<Writer>& slot = Writers()[handle];
  if (!slot) {
    slot = std::make_unique<Writer>();
    slot->fd = handle;
  }
  Writer& w = *slot;
  WaitIdle(w);
  std::lock_guard<std::mutex> lock(w.mutex);
  w.asked = count;
  w.faultCode = kOk;
  w.err = 0;
  w.written = 0;
  uint16_t code;
  if (TakeFault(FaultCall::kWrite, &code)) {
    if (code != kShortWrite) {
      w.faultCode = code;
      return;
    }
    // A disk that fills during the write: the first half reaches the file.
    count = count / 2;
    if (count == 0) return;
  }
  off_t size = 0;
  if (!w.started && RegularFile(w.fd, &size)) w.started = StartThread(&w.thread, WritePieces, &w);
  if (!w.started) {
    w.err = platform::WriteFully(w.fd, static_cast<const char*>(bytes), count, &w.written);
    return;
  }
  w.bytes = static_cast<const char*>(bytes);
  w.count = count;
  w.busy = true;
  w.changed.notify_all();
}

uint16_t WaitWrite(Handle handle, uint32_t* written, uint32_t* asked) {
  *written = 0;
  *asked = 0;
  auto found = Writers().find(handle);
  if (found == Writers().end()) return kOk;
  Writer& w = *found->second;
  WaitIdle(w);
  *asked = w.asked;
  if (w.faultCode != kOk) return w.faultCode;
  *written = uint32_t(w.written);
  return WriteResult(w.err, w.written);
}

void EndBackgroundIo(Handle handle) {
  auto reader = Readers().find(handle);
  if (reader != Readers().end()) {
    Reader& r = *reader->second;
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      r.stop = true;
      r.changed.notify_all();
    }
    r.thread.join();
    Readers().erase(reader);
  }
  auto writer = Writers().find(handle);
  if (writer != Writers().end()) {
    Writer& w = *writer->second;
    WaitIdle(w);
    if (w.started) {
      {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stop = true;
        w.changed.notify_all();
      }
      w.thread.join();
    }
    Writers().erase(writer);
  }
}

}  // namespace dos
