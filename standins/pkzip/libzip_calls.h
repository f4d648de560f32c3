// libzip, loaded only when pkzip adds files, replaces a comment, or deletes from an archive
// that its own deletion code leaves alone, and when pkunzip meets one of the rarer methods:
// libzip brings libcrypto and more with it, which the usual advert deletion and extraction never
// need.
#pragma once

#include <zip.h>

namespace standins {

struct LibzipCalls {
  decltype(&::zip_close) zip_close = nullptr;
  decltype(&::zip_delete) zip_delete = nullptr;
  decltype(&::zip_discard) zip_discard = nullptr;
  decltype(&::zip_file_add) zip_file_add = nullptr;
  decltype(&::zip_fclose) zip_fclose = nullptr;
  decltype(&::zip_file_replace) zip_file_replace = nullptr;
  decltype(&::zip_fopen_index) zip_fopen_index = nullptr;
  decltype(&::zip_fread) zip_fread = nullptr;
  decltype(&::zip_get_archive_comment) zip_get_archive_comment = nullptr;
  decltype(&::zip_get_name) zip_get_name = nullptr;
  decltype(&::zip_get_num_entries) zip_get_num_entries = nullptr;
  decltype(&::zip_open) zip_open = nullptr;
  decltype(&::zip_set_archive_comment) zip_set_archive_comment = nullptr;
  decltype(&::zip_set_file_compression) zip_set_file_compression = nullptr;
  decltype(&::zip_source_file) zip_source_file = nullptr;
  decltype(&::zip_source_free) zip_source_free = nullptr;
  decltype(&::zip_strerror) zip_strerror = nullptr;
};

// Loads libzip on the first call; null when it cannot be loaded.
const LibzipCalls* Libzip();

}  // namespace standins
