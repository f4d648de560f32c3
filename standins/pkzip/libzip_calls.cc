#include "standins/pkzip/libzip_calls.h"

#include <dlfcn.h>

namespace standins {
namespace {

template <typename F>
bool Find(void* lib, const char* name, F* call) {
  *call = reinterpret_cast<F>(dlsym(lib, name));
  return *call != nullptr;
}

}  // namespace

const LibzipCalls* Libzip() {
  static LibzipCalls calls;
  static int state = 0;  // 0 not tried, 1 loaded, -1 failed
  if (state != 0) return state > 0 ? &calls : nullptr;
  state = -1;
  // By its run-time name (libzip.so.4 on Debian 12); the bare link name is the fallback.
  void* lib = dlopen(VORLIX_LIBZIP_NAME, RTLD_NOW | RTLD_LOCAL);
  if (!lib) lib = dlopen("libzip.so", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  LibzipCalls& c = calls;
  bool all = Find(lib, "zip_close", &c.zip_close) && Find(lib, "zip_delete", &c.zip_delete) &&
             Find(lib, "zip_discard", &c.zip_discard) &&
             Find(lib, "zip_file_add", &c.zip_file_add) && Find(lib, "zip_fclose", &c.zip_fclose) &&
             Find(lib, "zip_file_replace", &c.zip_file_replace) &&
             Find(lib, "zip_fopen_index", &c.zip_fopen_index) &&
             Find(lib, "zip_fread", &c.zip_fread) &&
             Find(lib, "zip_get_archive_comment", &c.zip_get_archive_comment) &&
             Find(lib, "zip_get_name", &c.zip_get_name) &&
             Find(lib, "zip_get_num_entries", &c.zip_get_num_entries) &&
             Find(lib, "zip_open", &c.zip_open) &&
             Find(lib, "zip_set_archive_comment", &c.zip_set_archive_comment) &&
             Find(lib, "zip_set_file_compression", &c.zip_set_file_compression) &&
             Find(lib, "zip_source_file", &c.zip_source_file) &&
             Find(lib, "zip_source_free", &c.zip_source_free) &&
             Find(lib, "zip_strerror", &c.zip_strerror);
  if (!all) return nullptr;
  state = 1;
  return &calls;
}

}  // namespace standins
